#pragma once
// The note's totals over the items, the spreads of freight, insurance, other expenses, import
// costs and weights, and the typed totals of complement and ICMS-credit notes. Works through the
// tax engine, whose items and totals it writes; no exception leaves it.
#include <QList>
#include <QPair>
#include <QString>

#include "sale/taxes/MotorTributario.h"

// What the totals panel (NF-e tab) or the sale total box (counter tab) shows after a run.
struct ExibicaoTotais {
  QString EdtPesoLiquido, EdtPesoBruto, EdtBaseCalculoICMS, EdtValorIcms, EdtBaseCalcIcmsSub, EdtIcmsSub, EdtTotalIpi,
      EdtvlPIS, EdtvlCOFINS, EdtBaseCalculoISSQN, EdtValorISSQN, EdtValorIR, edtValorCSLL, EdtValorINSS, edtVlII,
      EdtSubTotal, EdtTotal, edtSubTotalC;
  // The NF-e tab's boxes by name with their texts, refreshed together after each run.
  QList<QPair<QString, QString>> camposNFe() const;
};

class TotaisNota {
 public:
  explicit TotaisNota(MotorTributario& motor) : m_m(motor) {}

  // False when this note keeps its typed totals (or has no items): nothing was run.
  bool calcularTotaisNF(double desconto);
  // Only the note total after a price change, from the items' taxes as they stand: the ST re-run and
  // the sums the total reads. The other totals keep their last values until calcularTotaisNF.
  bool calcularSoTotalNF(double desconto);
  void calcularTotaisTributos();
  double getValorTotalNF();
  ExibicaoTotais exibicao() const;

  // Spreads over the goods items (the remainder goes to the first goods item).
  void ratearFrete(double totalProdutos);
  void ratearSeguro(double totalProdutos);
  void ratearOutrasDespesas(double totalProdutos);
  void ratearCustosImportacao(double totalProdutos);
  bool freteCompoeBaseIcms() const;

  void distribuirPesoNosItens(int tipo, Currency total);
  void distribuirTotaisNotaComplementar();
  void distribuirTotaisNotaCreditoICMS();

  TImpostosNF& totais();

 private:
  // False when this note keeps its typed totals (or has no items).
  bool calculaTotais();
  void ratearAcessorio(double totalProdutos, bool seguro);
  double grossUpImportacao(double base, double aliquota) const;
  TItemNF* primeiroProduto();
  MotorTributario& m_m;
};
