#pragma once
// What phase 2 marks as consumed by the note: the imported coupons and orders (their rows point to the
// note), the customer returns (closed, their cash rows removed), a return note's customer credit (one
// entry and its instalment, for the first referenced document that generates it), the loyalty prize's
// use and a consignment return's new pre-sale. Statement errors go to phase 2, which rolls everything back together.
#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/OrigensDaNota.h"
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

class VinculosImportados {
 public:
  VinculosImportados(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  void salvarUpdateCupom();
  void salvarUpdatePedidos();
  // The launches those two point at the note.
  std::vector<LancamentoDaNota> cuponsDaNota() const;
  std::vector<LancamentoDaNota> pedidosDaNota() const;
  void salvarUpdateDevolucao();
  void salvarCreditoCliente();
  // A delivery shop's imported pre-sales have their comandas closed and their tables freed.
  void finalizarComandas();
  // The comandas it closes (through the context's closer); nullopt when it closes none.
  std::optional<ComandasDaNota> comandasDaNota() const;
  void registrarUsoPontosFidelidade();
  // Returned consigned goods still awaiting sale go back to the customer's desk as a new pre-sale.
  void salvarOrcamentoConsignado();

 private:
  db::Connection& m_c;
  mutable ConsultasPreparadas m_q{m_c};  // each statement prepared once, run per row
  const VendaGravada& m_v;
};
