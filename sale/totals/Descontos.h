#pragma once
// Discounts of the sale: the note percentage typed on the NF-e tab (rights, limit, release and
// audit), an item's typed price, the percentage that makes the note match imported documents,
// and the discounts of the NF-e confirmation. A refused release leaves the discount unapplied.
#include <QString>
#include <vector>

#include "sale/taxes/AvisosTributarios.h"
#include "sale/totals/TotaisNota.h"

// A row of the loaded pre-sale, for the flag sums.
struct LinhaPrevenda {
  QString dsFlag;
  double vlPreco = 0, nrQtd = 0, nrDesconto = 0, valorDesconto = 0;
};

class Descontos {
 public:
  Descontos(MotorTributario& motor, DireitosDesconto& direitos, double descontoPermitido)
      : m_m(motor), m_t(motor), m_d(direitos), m_permitido(descontoPermitido) {}

  // The note percentage; the typed text counts as 0 when it is no number. Answers whether it was applied.
  bool verificarPossibilidadeDesconto(const QString& textoDigitado);
  void ajusteDescontoNototal();
  // True when the item may enter at the typed price (after a release where one is needed).
  bool verificarPossibilidadeDescontoItem(Currency valorDigitado, Currency valorItem, const ProdutoTributario& produto);

  // Sets the note discount from the imported orders, pre-sales or coupons; false when even 100 %
  // cannot bring the note down to the documents' value (the operator is told).
  // `ipiNosDocumentos`: the IPI the documents' values hold over lines priced without it.
  bool calcularDescontoPrevendaPedido(double ipiNosDocumentos = 0);
  double percentualAplicado() const { return m_percentual; }
  // Whole recalculations (items and totals) and totals-only steps of the last calcularDescontoPrevendaPedido.
  int execucoesDeTotais() const { return m_execucoes; }
  int avaliacoesDoTotal() const { return m_avaliacoes; }

  double getValorItensForaDaPrevenda();
  static Currency getValorPrevendaFlagC(const std::vector<LinhaPrevenda>& linhas, const QString& vTpDesconto,
                                        bool notaDeServico);
  static Currency getValorPrevendaFlagS(const std::vector<LinhaPrevenda>& linhas, const QString& vTpDesconto);

  // Confirmation of an NF-e.
  void aplicarDescontoConsumidorPadrao();
  void aplicarDescontoAVistaCliente();
  void ajustarDiferencaDescontoItens();

  // Applies a note percentage: items, DIFAL, totals, then the note's discount value.
  void aplicarPercentualNota(double valor, bool auditar);

 private:
  void aplicarPasso(double percentual);
  void avaliarPasso(double percentual);
  void prepararAvaliacoes();
  struct PorItem {
    bool segue;   // its taxes in the note total follow its price
    bool recebe;  // it takes the note percentage
  };
  std::vector<PorItem> m_porItem;
  MotorTributario& m_m;
  TotaisNota m_t;
  DireitosDesconto& m_d;
  double m_permitido;
  double m_percentual = 0;
  int m_execucoes = 0, m_avaliacoes = 0;
};
