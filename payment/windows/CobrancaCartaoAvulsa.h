#pragma once
// A card charged outside a sale, from the other-options window: the card window without the sale's
// amount check, the approved card confirmed at once (there is no note to wait for), its receipt
// printed, and the payment made for it discarded. One entry, `cobrar`.
#include <functional>

class QWidget;
class EstacaoCartao;
struct TPagamentoEmCartao;
namespace db {
class Connection;
}

class CobrancaCartaoAvulsa {
 public:
  // `imprimirComprovantes`: the receipts of the current payment, not linked to a note.
  CobrancaCartaoAvulsa(db::Connection& conexao, EstacaoCartao& estacao, std::function<void()> imprimirComprovantes)
      : m_conexao(conexao), m_estacao(estacao), m_imprimir(std::move(imprimirComprovantes)) {}

  // The issuer may charge on the stand-alone POS terminal: its button is on, and a POS card with its
  // NSU goes to `lancar` (booked as a receivable) instead of the receipts.
  void permitirPOS(std::function<void(const TPagamentoEmCartao&)> lancar) { m_pos = std::move(lancar); }

  // True when a card was charged and confirmed. A sale in progress keeps its payment: the charge is refused.
  bool cobrar(QWidget* dono);

 private:
  db::Connection& m_conexao;
  EstacaoCartao& m_estacao;
  std::function<void()> m_imprimir;
  std::function<void(const TPagamentoEmCartao&)> m_pos;
};
