#pragma once
// The shared database's procedures about a customer's credit, as functions with the same
// parameters and result columns. Each answers an executed query positioned before its first row.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>

namespace esquema {

// The customer's open credit entries (instalments of launches with status "Y" left by returns),
// oldest due date first: columns "Lançamento", "Documento", "Vencimento", "Saldo" (balance above 0).
// OPCAO "P" asks by person; any other option is refused with DbError.
db::Query SP_CONSULTA_CREDITO(db::Connection& c, const QString& OPCAO, int PESSOA);

}  // namespace esquema
