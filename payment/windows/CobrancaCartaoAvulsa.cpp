/*
 * Charges one card with no sale behind it: a temporary current payment is created, the card window
 * fills its card part, and the result goes either to the POS callback or to the TEF confirmation,
 * which ends in printing or in undoing. That payment is released again before a result is
 * returned.
 */
#include "payment/windows/CobrancaCartaoAvulsa.h"

#include <QPushButton>

#include "payment/model/PagamentoAtual.h"
#include "payment/tef/TPagamentoEmCartaoTEF.h"
#include "payment/windows/EsperaNaJanela.h"
#include "payment/windows/TfrmPagamentoCartao.h"
#include "platform/ui/MessageService.h"

bool CobrancaCartaoAvulsa::cobrar(QWidget* dono) {
  if (pagamentoAtual()) {
    ui::warning(QStringLiteral("Conclua ou cancele a venda em andamento antes de cobrar um cartão fora da venda."),
                ui::captions::atencao());
    return false;
  }
  TPagamentoComposto& p = novoPagamentoAtual(&m_conexao);
  EsperaNaJanela espera(nullptr);
  bool cobrado = false;
  try {
    {
      // The window lives only in this inner block, so it is destroyed before the cards are read
      // and the module is contacted again.
      TfrmPagamentoCartao janela(dono, m_conexao, p, m_estacao, false);
      if (m_pos) janela.btnPOS->setEnabled(true);
      ui::runModal(janela);
    }
    const TCartao* primeiro = p.cartao.cartoes.isEmpty() ? nullptr : &p.cartao.cartoes.first();
    // The first card alone decides: with a positive total, tpIntegra 2 and an NSU, the whole card
    // part goes to the callback and the TEF confirmation below is skipped.
    if (m_pos && p.cartao.valor > Currency() && primeiro && primeiro->tpIntegra == 2 && !primeiro->numeroTransacaoNSU.isEmpty()) {
      m_pos(p.cartao);
      liberarPagamentoAtual();
      return true;
    }
    if (!p.cartao.cartoes.isEmpty()) {
      cobrado = tefDaEstacao(p.cartao, m_conexao, espera, m_estacao)->confirmarCartoesDaVenda();
      if (!cobrado)
        ui::warning(QStringLiteral("A confirmação do cartão não foi recebida pelo módulo TEF: a transação será desfeita."),
                    ui::captions::atencao());
    }
    // cobrado is already true here, so an exception from the printing shows its message but
    // neither undoes the card nor changes the answer.
    if (cobrado && m_imprimir) m_imprimir();
  } catch (const std::exception& e) {
    ui::warning(QString::fromUtf8(e.what()), ui::captions::atencao());
  }
  // nothing left charged that was not confirmed; what cannot be undone now stays in the journal for the next login
  try {
    if (!cobrado && !p.cartao.cartoes.isEmpty()) tefDaEstacao(p.cartao, m_conexao, espera, m_estacao)->desfazerCartoesNaoConfirmados();
  } catch (const std::exception&) {
  }
  liberarPagamentoAtual();
  return cobrado;
}
