/*
 * Draws a new code by moving a counter row in SequenciaCodigo past both its own last value and the
 * greatest code in the table, so rows written without the counter are not hit.
 */
#include "domain/schema/Codigos.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace esquema {

int proximoCodigo(db::Connection& c, const QString& tabela, const QString& coluna) {
  if (c.transactionDepth() == 0)
    throw db::DbError(QStringLiteral("Código novo pedido fora de uma transação (%1)").arg(tabela));
  const int maior = c.query(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(coluna, tabela)).scalar().toInt();
  // The UPDATE takes the counter row's lock until the caller's transaction ends.
  auto up = c.query(QStringLiteral("UPDATE SequenciaCodigo SET nrUltimo = CASE WHEN nrUltimo >= :maior "
                                   "THEN nrUltimo + 1 ELSE :maior + 1 END WHERE nmTabela = :tabela"));
  // With a greatest code of 120, a counter at 118 goes to 121 and one at 125 goes to 126.
  up.bind(QStringLiteral("maior"), maior).bind(QStringLiteral("tabela"), tabela.toLower()).exec();
  // No counter row yet for this table: it is created with the code just given.
  if (up.rowsAffected() == 0) {
    auto ins = c.query(QStringLiteral("INSERT INTO SequenciaCodigo (nmTabela, nrUltimo) VALUES (:tabela, :novo)"));
    ins.bind(QStringLiteral("tabela"), tabela.toLower()).bind(QStringLiteral("novo"), maior + 1).exec();
    return maior + 1;
  }
  auto sel = c.query(QStringLiteral("SELECT nrUltimo FROM SequenciaCodigo WHERE nmTabela = :tabela"));
  sel.bind(QStringLiteral("tabela"), tabela.toLower());
  return sel.scalar().toInt();
}

}  // namespace esquema
