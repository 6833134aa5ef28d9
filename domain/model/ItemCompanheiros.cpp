/*
 * Packs the supplier note's fields into one delimited text.
 */
#include "domain/model/ItemCompanheiros.h"

namespace {
// Numbers too large for int also give 0.
int inteiroOuZero(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 0;
}
}  // namespace

QString TDadosNotaDevolucaoFornecedor::getDadosFormatados() const {
  // Code 15, note 1234, series 1 and item 2 give #15#000001234001#0002.
  return QStringLiteral("#") + F_codigoItem + QStringLiteral("#") +
         QString::asprintf("%9.9d", inteiroOuZero(F_numeroNota)) +
         QString::asprintf("%3.3d", inteiroOuZero(F_serieNota)) + QStringLiteral("#") +
         QString::asprintf("%4.4d", inteiroOuZero(F_numeroItem));
}
