#pragma once
// A phone top-up sold at the counter, recorded as a cash entry ("Recarga Telefone") numbered from
// Sequencial.nrPedidos, drawn under the write lock: the entry and its cash row in one transaction,
// all of it rolled back on a failure, which is shown.
#include <QString>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

struct ContextoRecarga {
  int operador = 0;
  QString data;  // the server date read at login, "dd/mm/yyyy"
  int turno = 0, caixa = 0;
};

// The entry's number; throws with the database's words, nothing written.
QString gravarRecargaCelular(db::Connection& c, const ContextoRecarga& ctx, Currency valor);
// The same, a failure shown ("Erro ao salvar a Recarga"); true when recorded.
bool salvarRecargaCelular(db::Connection& c, const ContextoRecarga& ctx, Currency valor);
