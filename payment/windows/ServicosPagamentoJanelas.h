#pragma once
// The payment subsystem as the shell reaches it: the payment window kept for the sale, the
// payment it built, its release at the end of the sale, and the supervisor release window.
#include <memory>

#include "payment/windows/ContextoPagamento.h"
#include "sale/state/Servicos.h"

class TfrmPagamento;
class AcoesDaLiberacao;
namespace db {
class Connection;
}

class ServicosPagamentoJanelas : public ServicosPagamento {
 public:
  ServicosPagamentoJanelas(db::Connection& conexao, ContextoPagamento contexto, ServicosPagamento& outros);
  ~ServicosPagamentoJanelas() override;

  std::optional<PagamentoDaVenda> pagamentoDaVenda() override;
  bool janelaPagamentoExiste() override { return m_janela != nullptr; }
  void mostrarJanelaPagamento(EstadoPrincipal& estado) override;
  void liberarPagamento() override;
  bool confirmarCartoesDaVenda() override;
  void desfazerCartoesNaoConfirmados() override;
  bool pagarVenda(EstadoPrincipal& estado) override;
  void abrirJanelaLiberacao(EstadoPrincipal& estado, int acao, const QString& titulo) override;

  TfrmPagamento* janela() { return m_janela.get(); }
  // The TEF cards of the payment window cancelled, when their receipt could not be printed; nothing without the window.
  void cancelarCartoesTEFVenda();
  // The release window's actions on the main form, once it exists.
  void definirLiberacao(AcoesDaLiberacao* acoes) { m_liberacao = acoes; }
  // A transfer released by a supervisor, into the open payment window.
  void pagarEmTransferenciaNaJanela();

 private:
  db::Connection& m_conexao;
  ContextoPagamento m_contexto;
  ServicosPagamento& m_outros;
  std::unique_ptr<TfrmPagamento> m_janela;
  AcoesDaLiberacao* m_liberacao = nullptr;
};
