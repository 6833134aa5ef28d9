#pragma once
// The per-item tax engine of the sale screen: price and discount, ICMS, deferral, relief,
// Simples credit, ST and FCP, DIFAL, IPI, import duty, PIS, COFINS, ISSQN, the CFOP and CST of an
// item. It writes the items only (and what ContextoTributario::alteracoes reports); a rate,
// base or value that cannot be computed is 0 and no exception leaves it.
#include <QString>

#include <memory>

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "domain/model/ListasVenda.h"
#include "sale/taxes/AvisosTributarios.h"
#include "sale/taxes/ConsultasTributarias.h"
#include "sale/taxes/ContextoTributario.h"

class MotorTributario {
 public:
  MotorTributario(ContextoTributario& ctx, TListasVenda& listas, std::unique_ptr<TImpostosNF>& totaisNF,
                  ConsultasTributarias& consultas, AvisosTributarios* avisos = nullptr);

  ContextoTributario& contexto() { return m_ctx; }
  TListasVenda& listas() { return m_listas; }
  std::unique_ptr<TImpostosNF>& totaisNF() { return m_totais; }
  ConsultasTributarias& consultas() { return m_consultas; }
  AvisosDeUmaExecucao& avisos() { return m_avisos; }
  Lista<TItemNF>& itens();

  // Whole-sale runs.
  void recalcularTodosTributos(TItemNF& item);
  // The steps of recalcularTodosTributos the note total reads (the Simples credit, PIS, COFINS and
  // ISSQN left out), for a search that runs the whole recalculation once at its end.
  void recalcularParaOTotal(TItemNF& item);
  // The share of the note percentage `pDesconto` the item takes (0 when it takes none), by the
  // current product.
  double percentualDoItem(const TItemNF& item, double pDesconto) const;
  // The price-and-discount step alone, with the share of percentualDoItem. `soDesconto`: only the unit
  // price and the discount (a percentage of 0 or more leaves the item's totals as they were).
  void aplicarPercentualDaNota(TItemNF& item, double percentual, bool soDesconto = false);
  void recalcularPrecoUnitarioItens(double desconto = 0);
  void recalcularDifal();

  // Price and discount.
  void aplicarDescontoNoItem(TItemNF& item, double percentual, Currency descontoPrevenda);
  double retornarPrecoComDesconto(double precoUnitario, double desconto) const;
  double calcularValorAduaneiro(TItemNF& item);

  // ICMS.
  void calcularICMS(TItemNF& item);
  double getAliquotaICMS(TItemNF& item);
  double getReducaoBaseICMS(TItemNF& item);
  double getBaseCalculoICMS(const TItemNF& item, bool calculoPeloPrecoTotal) const;
  double AliquotaICMSInternaUF(const QString& uf);
  double getAliquotaICMSDoEstado(const QString& uf);
  double pega_Aliquota_IcmsRevenda(const QString& uf, int tipo);
  void calcularCreditoSimplesNacional(TItemNF& item);
  double getAliquotaCreditoSimplesNacional(const TItemNF& item);
  void calcularICMSDesonerado(TItemNF& item);
  int getMotivoDesoneracao() const;
  void calcularICMSDiferido(TItemNF& item);

  // ST and FCP.
  void calcularICMSST(TItemNF& item);
  void calcularICMSSTRetido(TItemNF& item);
  void calcularFCP(TItemNF& item);
  double getMVAST(TItemNF& item, int modalidade);
  int getModalidadeBcIcmsST(const TItemNF& item) const;
  double getBaseCalculoICMSST(const TItemNF& item, double base, double mva) const;
  double getValorICMSST(double base, double proprio, double aliquota, double mva, double pauta) const;
  double getValorRateioItem(int numeroItem, double totalProdutos) const;
  double getBcIcmsSTProdutos();
  double getValorIcmsSTProdutos();
  void atualizarCEST(TItemNF& item);

  // DIFAL.
  void calcularDifal(TItemNF& item);
  bool habilitaEditFCP() const;
  double AliquotaFCPUF(const QString& uf);

  // IPI, import duty, PIS, COFINS, ISSQN.
  void calcularIPI(TItemNF& item);
  void calcularII(TItemNF& item, double gatilho);
  void calcularPIS(TItemNF& item);
  void calcularCOFINS(TItemNF& item);
  QString getCSTPIS(const TItemNF& item) const;
  double getBaseCalculoPIS(TItemNF& item, double valor);
  double getAliquotaPIS(const TItemNF& item) const;
  double getAliquotaCOFINS(const TItemNF& item) const;
  void calcularISSQN(TItemNF& item, bool lerRetencoes);
  QString getAliquotaIPIDaTabela(const QString& codigoIPI);
  bool isEntradaComCFOPDeEntrada(const QString& cfop) const;

  // CFOP and CST of an item.
  QString definirCFOPDoItem(const TItemNF& item, const QString& cst);
  bool ValidarCFOPDoItem(const QString& cfop, bool notaDeEntrada, const QString& ufDestinatario, QString& mensagem);
  QString definirCSTDoItem(TItemNF& item, const QString& nomeGrupo, const QString& cfop, int modalidadeST);
  QString aplicarDescontoConvenioICMS(TItemNF& item, const QString& preco);
  bool entrouNaRegraX40DaMorvek(const TItemNF& item) const;
  bool entrouNaRegraX20DaMorvek(const TItemNF& item) const;
  bool entrouNaRegraX900DaDravena(const TItemNF& item) const;
  bool regraDeAgropecuaria() const;
  bool cnpj_Calcular_ST_naoContribuinte() const;
  bool entrouNaRegraSTNaoContribuinte();
  bool isCstComST(const QString& cst) const;
  // The CST box was left (product code typed); false when the CST is too short (message shown).
  bool cbxCSTExit(bool codigoDigitado, double* mvaDigitado = nullptr);

  // The product row the steps read (set by recalcularTodosTributos or by the caller that built the item).
  void definirProdutoAtual(const ProdutoTributario& p) { m_produto = p; }
  const ProdutoTributario& produtoAtual() const { return m_produto; }

 private:
  void passoSeguro(void (MotorTributario::*passo)(TItemNF&), TItemNF& item);
  void recalcular(TItemNF& item, bool completo);
  void aplicarDescontoNoPreco(TItemNF& item, double percentual, Currency descontoPrevenda, bool totais);
  void fixarDesconto(TItemNF& item, double percentual, double prevenda);
  double icmsProprioST(const TItemNF& item, bool somaRateios, bool naturezas129);
  double baseST0(const TItemNF& item) const;

  ContextoTributario& m_ctx;
  TListasVenda& m_listas;
  std::unique_ptr<TImpostosNF>& m_totais;
  ConsultasTributarias& m_consultas;
  AvisosDeUmaExecucao m_avisos;
  ProdutoTributario m_produto;
  Lista<TItemNF> m_vazia;
};
