#pragma once
// The cancellation window as the operator drives it: the kind chosen with the keys, the number typed,
// F3; the justification typed.
#include <QComboBox>
#include <QLineEdit>

#include "documents/events/TFrmCancelamentoNF.h"
#include "windows/Operador.h"

namespace janela_cancelamento {

inline void buscar(TFrmCancelamentoNF& j, int tipo, const QString& numero) {
  operador::clicar(j.edtNumeroNota);
  operador::teclar(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), j.cbbTipo);
  operador::teclar(Qt::Key_Home);
  for (int i = 0; i < tipo; ++i) operador::teclar(Qt::Key_Down);
  operador::teclar(Qt::Key_Tab);
  operador::teclar(Qt::Key_A, Qt::ControlModifier);
  operador::digitar(numero);
  operador::teclar(Qt::Key_F3);
}

inline void justificar(TFrmCancelamentoNF& j, const QString& texto) {
  operador::clicar(j.edtJustificativa);
  operador::digitar(texto);
}

}  // namespace janela_cancelamento
