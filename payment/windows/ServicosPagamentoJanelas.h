#pragma once
// The payment subsystem as the shell reaches it: the payment window kept for the sale, the
// payment it built, and its release at the end of the sale. The release window of the other
// actions is still the one given (`outros`).
#include <memory>

#include "payment/windows/ContextoPagamento.h"
#include "sale/state/Servicos.h"

class TfrmPagamento;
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
  bool pagarVenda(EstadoPrincipal& estado) override;
  void abrirJanelaLiberacao(EstadoPrincipal& estado, int acao, const QString& titulo) override;

  TfrmPagamento* janela() { return m_janela.get(); }

 private:
  db::Connection& m_conexao;
  ContextoPagamento m_contexto;
  ServicosPagamento& m_outros;
  std::unique_ptr<TfrmPagamento> m_janela;
};
