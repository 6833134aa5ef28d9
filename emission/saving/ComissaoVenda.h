#pragma once
// The sales commission of a note: each item's value and the note's sum, computed before the save.
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

class ComissaoVenda {
 public:
  ComissaoVenda(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}
  double calcularComissaoItens();
  // The group's rate by the payment: store credit vlComissao1, card vlComissao2, else vlComissao.
  double getPercentualComissaoGrupo(int grupo);

 private:
  db::Connection& m_c;
  const VendaGravada& m_v;
};
