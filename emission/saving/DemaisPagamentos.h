#pragma once
// What phase 2 writes after the receivables: the cheques received, the imported pre-sales closed
// (their restaurant tables freed), a card launch for each card the receivables did not write, and,
// after the commit, the sale's audit rows.
#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/FinanceiroDaNota.h"
#include "emission/saving/OrigensDaNota.h"
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

class DemaisPagamentos {
 public:
  DemaisPagamentos(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  void salvarCheques();
  // The cheque rows salvarCheques writes.
  std::vector<ChequeDaNota> chequesDaNota() const;
  void salvarTabOrcamento();
  // The imported pre-sales salvarTabOrcamento closes.
  std::vector<PrevendaDaNota> prevendasDaNota() const;
  void salvarDemaisCartoes();
  // The launches, cash rows and instalments salvarDemaisCartoes writes.
  std::vector<CartaoDaNota> demaisCartoesDaNota() const;
  // After the commit; its own failures are ignored. versao: the program's modification stamp.
  void salvarLogVenda(const QString& cancelado, const QString& versao);

 private:
  db::Connection& m_c;
  mutable ConsultasPreparadas m_q{m_c};  // each statement prepared once, run per row
  const VendaGravada& m_v;
};
