#pragma once
// What the payment windows read of the running program: the sale on the main form, the
// logged-in user's rights and the supervisor prompt. Discount audit rows are kept for the
// sale's save.
#include <QString>
#include <functional>

#include "domain/neg/Auditoria.h"
#include "payment/windows/ContextoPagamento.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

class QWidget;

struct TConfiguracaoPrincipal;

class PagamentoNoPrograma : public VendaDoPagamento, public DireitosDoPagamento, public EstacaoCartao {
 public:
  PagamentoNoPrograma(db::Connection& conexao, ComandosVenda& venda);
  // The main form, once it exists: its sale, its window and the logged-in user's name.
  void definirPrincipal(EstadoPrincipal& estado, QWidget* dono, std::function<QString()> nomeUsuario,
                        std::function<bool()> balcao);

  ContextoPagamento contexto() { return {this, this, this}; }
  // The login's configuration, once the login ran (the TEF kind).
  std::function<const TConfiguracaoPrincipal*()> configuracao;

  QString ufEmpresa() override { return m_estado ? m_estado->vEstado : QString(); }
  bool tipoTEF() override;
  bool temImpressoraRecibo() override { return m_estado && !m_estado->modeloImpressora.isEmpty(); }
  QString numeroNota() override { return m_estado ? m_estado->numeroDaNota : QString(); }
  bool vencimentosCartaoSomenteLeitura() override;
  TAuditoria& auditoria() { return m_auditoria; }

  int codigoDestinatario() override;
  Currency valorProdutoFidelizado() override;
  Currency valorDescontoConvenioICMS() override;
  Currency valorIssqnRetido() override { return {}; }
  Currency valorProdutosPodemTerDesconto() override { return valorItens(true); }
  Currency valorProdutosNaoPodemTerDesconto() override { return valorItens(false); }
  void aplicarDescontoPercentual(Currency percentual) override;
  void voltarPrecos(double acrescimo) override;
  Totais totais() override;
  void zerarDescontoDaNota() override;
  void fixarPrecoOriginal() override;
  bool permitirAlterarPagamentoPrevenda(int tipo) override;
  QString recusaDesconto(bool percentual) override;
  // The customer's credit check of the emission, once the main form gives it.
  bool usuarioSemRestricoesFinanceiras(Currency valor) override { return restricoes ? restricoes(valor) : true; }
  std::function<bool(Currency)> restricoes;
  bool cadastrarCheques() override;
  QString dataServidorTexto() override { return m_estado ? m_estado->vDataBanco : QString(); }
  ConferenciaCredito conferenciaCredito() override;
  bool codigoManutencaoConfere(const QString& digitado) override;
  void reconstruirNFCe(const NotaReconstruida& nota) override;
  QString pastaPrograma;  // where Instalacao.ini keeps the rebuild's access code, as its hash

  bool usuarioTemPermissao(const QString& codigo) override;
  bool verificarPermissao(const QString& codigo, const QString& titulo, int& cdUsuario) override;
  int codigoUsuarioLogado() override { return m_estado->vCodigoOperador; }
  double percentualMaximoDesconto() override;
  void registrarDesconto(const QString& texto, int cdUsuario) override;

 private:
  Currency valorItens(bool podemTerDesconto) const;
  std::function<bool()> m_balcao;
  db::Connection& m_conexao;
  EstadoPrincipal* m_estado = nullptr;
  ComandosVenda& m_venda;
  std::function<QString()> m_nomeUsuario;
  QWidget* m_dono = nullptr;
  TAuditoria m_auditoria;
};
