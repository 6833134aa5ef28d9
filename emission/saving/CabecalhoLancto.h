#pragma once
// The sale's header row in Lancto: inserted by phase 1, completed by phase 2 with the protocol and
// the document situation, and the imported NFC-e rows moved to the note's recipient.
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

class CabecalhoLancto {
 public:
  CabecalhoLancto(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  // Inside the caller's transaction; answers the status letter (kept in the emission state).
  QString salvarTabLancto(double comissao, const QString& cancelado);
  void salvarChaveTabLancto();
  void salvarPessoaNFCeTransformada();

  QString getFlagCanceladoLancto() const;
  // Price reductions of a sale note kept as the header's discount (never below 0).
  Currency descontoOculto() const;
  static QString getMunicipioDoDestinatario(db::Connection& c, int codigo);

 private:
  db::Connection& m_c;
  const VendaGravada& m_v;
};
