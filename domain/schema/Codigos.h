#pragma once
// New codes for tables keyed by "greatest code plus one", drawn from a locked counter so that two
// workstations never take the same one. Must run inside a write transaction of the caller.
#include "platform/db/Connection.h"

#include <QString>

namespace esquema {

// tabela and coluna come from the program's own fixed names, never from user input.
int proximoCodigo(db::Connection& c, const QString& tabela, const QString& coluna);

}  // namespace esquema
