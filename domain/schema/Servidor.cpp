/*
 * Asks the database for its current time with the dialect's own expression and refuses a missing
 * or unreadable answer with DbError.
 */
#include "domain/schema/Servidor.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace esquema {

QDateTime dataHoraServidor(db::Connection& c) {
  auto q = c.query(QStringLiteral("SELECT %1 AS datahora").arg(c.dialect().now()));
  q.exec();
  if (!q.next()) throw db::DbError(QStringLiteral("O servidor não informou a data e a hora"));
  const QDateTime dt = q.dateTime(QStringLiteral("datahora"));
  // The raw text goes into the message.
  if (!dt.isValid()) throw db::DbError(QStringLiteral("Data e hora do servidor ilegíveis: ") + q.text(QStringLiteral("datahora")));
  return dt;
}

}  // namespace esquema
