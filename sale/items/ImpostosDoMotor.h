#pragma once
// The item entry's side of the tax engine: a snapshot of the sale screen for each call, the engine
// over the sale's lists and totals, and its warnings shown through the message service.
#include "sale/items/ServicosItens.h"
#include "sale/taxes/AvisosTributarios.h"
#include "sale/taxes/ConsultasTributariasBanco.h"
#include "sale/taxes/ContextoTributario.h"

class TotaisNota;
class VisaoItens;
class ServicosDialogos;

class ImpostosDoMotor : public ImpostosItem, private AvisosTributarios {
 public:
  ImpostosDoMotor(db::Connection& conexao, VisaoItens& visao, ServicosDialogos* dialogos)
      : m_consultas(conexao), m_visao(visao), m_dialogos(dialogos) {}
  QString ajustarCSTParaNFCe(const QString& cst, const EstadoPrincipal& estado) override;
  QString definirCFOPDoItem(const QString& codigoProduto, const QString& cst, const EstadoPrincipal& estado) override;
  bool validarCFOPDoItem(const QString& cfop, bool notaDeEntrada, const QString& uf, const EstadoPrincipal& e) override;
  QString definirCSTDoItem(TItemNF& item, EstadoPrincipal& estado) override;
  double aplicarDescontoConvenioICMS(TItemNF& item, double preco, const EstadoPrincipal& estado) override;
  bool cbxCSTExit(EstadoPrincipal& estado, bool codigoDigitado) override;
  void calcularImpostos(TItemNF& item, const ProdutoAtual& produto, EstadoPrincipal& estado) override;
  void calcularTotais(EstadoPrincipal& estado, double pDesconto) override;
  double aliquotaIPIDaTabela(const QString& codigoIPI) override;
  double aliquotaFCPUF(const QString& uf) override;
  void aplicarTotalDigitado(EstadoPrincipal& estado, TotalDigitado total) override;
  void recalcularItens(EstadoPrincipal& estado, double pDesconto) override;
  // The note's percentage over every item, their DIFAL and the totals, shown on the NF-e tab.
  void aplicarDescontoNota(EstadoPrincipal& estado, double pDesconto);
  bool habilitaEditFCP(const EstadoPrincipal& estado) override;

  // What the engine reads of the screen now.
  ContextoTributario contexto(const EstadoPrincipal& estado) const;

 private:
  void mostrarTotais(const TotaisNota& totais, const EstadoPrincipal& e);
  void avisar(const QString& texto, const QString& titulo) override;
  bool perguntarST(const QString& titulo) override;
  ConsultasTributariasBanco m_consultas;
  VisaoItens& m_visao;
  ServicosDialogos* m_dialogos;
};
