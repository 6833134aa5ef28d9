/*
 * Parses integers held as text, and runs an already bound query up to its first row.
 */
#include "domain/dao/Leitura.h"

namespace dao {

int inteiroDoTexto(const QString& texto, int seNaoNumero) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : seNaoNumero;
}

bool primeiraLinha(db::Query& q) {
  q.exec();
  return q.next();
}

}  // namespace dao
