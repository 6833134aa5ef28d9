#pragma once
// Stands in, in the running program, for every subsystem not yet built: each command tells the
// operator plainly that it is not available, and nothing is reported as done. The few answers
// the shell needs are the ones of a sale without those subsystems (no payment, no recipient
// window). The fiscal folders and the mirror files are handled for real.
#include <QString>

#include "emission/followup/PastasFiscais.h"
#include "sale/state/Servicos.h"

class ServicosIndisponiveis : public ComandosVenda,
                              public ServicosEmissao,
                              public ServicosImpressao,
                              public ServicosPagamento,
                              public ServicosDialogos,
                              public ServicosDocumentos {
 public:
  explicit ServicosIndisponiveis(QString pastaDoPrograma);
  static QString texto(const QString& funcao);  // the operator's message
  // All of them pointed at this object (audit excepted).
  Servicos servicos();

  void executar(ComandoVenda comando, EstadoPrincipal& estado) override;
  void excluirArquivosEspelho() override;

  // The payment window the confirmation opens before the emission it stands in for.
  void definirPagamentoDaVenda(ServicosPagamento* pagamento) { m_pagamentoDaVenda = pagamento; }
  void confirmar(EstadoPrincipal& estado, int aba) override;
  void mostrarProximoNumero(EstadoPrincipal& estado) override;
  bool lancamentoSemFinanceiro(const EstadoPrincipal& estado) override;
  bool offLineLigado() override { return false; }
  void desligarOffLineAutomatico() override {}
  void abrirVeiculoNovo() override;

  void criarPastasNFe() override;
  void abrirGavetaDinheiro() override;
  void imprimirCancelamentoNFCe(const EstadoPrincipal& estado) override;
  void reimprimirUltimaNFCe() override;
  void definirImpressora() override;

  std::optional<PagamentoDaVenda> pagamentoDaVenda() override { return std::nullopt; }
  bool janelaPagamentoExiste() override { return false; }
  void mostrarJanelaPagamento(EstadoPrincipal& estado) override;
  void liberarPagamento() override {}
  bool confirmarCartoesDaVenda() override { return true; }
  void desfazerCartoesNaoConfirmados() override {}
  void abrirJanelaLiberacao(EstadoPrincipal& estado, int acao, const QString& titulo) override;

  bool janelaDestinatarioExiste() override { return false; }
  bool janelaDestinatarioVisivel() override { return false; }
  int tipoDeLancamento() override { return -1; }
  int naturezaOperacao() override { return -1; }
  void liberarJanelasDaVenda() override {}
  void mostrarDeclaracaoImportacao() override;

  void abrirOutrasOpcoes(bool offLineLigado) override;

 private:
  static void avisar(const QString& funcao);
  QString m_pasta;
  ServicosPagamento* m_pagamentoDaVenda = nullptr;
};
