/*
 * Turns typed or weighed text into the quantity field's text, with a fixed text whenever the value
 * is not above 0.
 */
#include "sale/dialogs/Quantidade.h"

#include "platform/helpers/RotinasTexto.h"
#include "sale/items/FormatosItem.h"

namespace quantidade {

QString confirmada(const QString& digitado, int casasQtd, bool nfe) {
  QString t = digitado.trimmed().isEmpty() ? QStringLiteral("1") : digitado;
  t = TrocarPontoPorVirgula(FiltrarNumeroDecimal(t));
  // 2 quantity decimals still format with 3, while 4 give 4; the zero test reads the formatted
  // text.
  const QString formatado = itens::FormatarEditDecimal(t, casasQtd > 2 ? casasQtd : 3, true);
  if (itens::valorDoTexto(formatado) <= 0) return cancelada(nfe);
  return formatado;
}

QString cancelada(bool nfe) { return nfe ? QStringLiteral("0,000") : QStringLiteral("1"); }

QString lidaDaBalanca(const QString& peso) {
  return itens::valorDoTexto(peso) > 0 ? peso : QStringLiteral("1,000");
}

}  // namespace quantidade
