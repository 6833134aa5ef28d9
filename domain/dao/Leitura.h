#pragma once
// Small helpers shared by the data-access classes.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>

namespace dao {

// Integer value of a text column, or `seNaoNumero` when it holds no whole number.
int inteiroDoTexto(const QString& texto, int seNaoNumero);
// First row of a one-parameter read; false when there is none.
bool primeiraLinha(db::Query& q);

}  // namespace dao
