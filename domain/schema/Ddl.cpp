/*
 * Lets the schema code write its DDL once for PostgreSQL and SQLite. ddl() replaces the type
 * placeholders by the dialect's own types; the look-ups ask the catalogue of the database in use.
 * adicionarColunaSeFaltar and criarTabelaSeFaltar combine the two: look first, then translate and
 * run, so they can be repeated.
 */
#include "domain/schema/Ddl.h"

#include "platform/db/Query.h"

namespace esquema {

QString ddl(const db::Dialect& d, QString texto) {
  // The closing brace is part of each placeholder, so {date} does not match inside {datetime} and
  // the order of the replacements does not matter. Text without placeholders comes back unchanged.
  texto.replace(QStringLiteral("{money}"), d.moneyType());
  texto.replace(QStringLiteral("{float}"), d.isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"));
  texto.replace(QStringLiteral("{datetime}"), d.dateTimeType());
  texto.replace(QStringLiteral("{date}"), d.dateType());
  texto.replace(QStringLiteral("{blob}"), d.blobType());
  texto.replace(QStringLiteral("{id}"), d.autoIdColumn());
  return texto;
}

void executarDdl(db::Connection& c, const QStringList& comandos) {
  const db::Dialect d = c.dialect();
  for (const QString& s : comandos) c.exec(ddl(d, s));
}

bool tabelaExiste(db::Connection& c, const QString& tabela) {
  // On PostgreSQL the search is limited to the current schema; a table of the same name in another
  // schema would otherwise count as present.
  const QString sql = c.dialect().isPostgres()
                          ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                           "WHERE table_schema = current_schema() AND lower(table_name) = lower(:t)")
                          : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:t)");
  auto q = c.query(sql);
  q.bind(QStringLiteral("t"), tabela);
  return q.scalar().toInt() > 0;
}

bool colunaExiste(db::Connection& c, const QString& tabela, const QString& coluna) {
  // For a table that does not exist both queries count 0, so the answer is false, just as for a
  // missing column.
  const QString sql =
      c.dialect().isPostgres()
          ? QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                           "AND lower(table_name) = lower(:t) AND lower(column_name) = lower(:c)")
          : QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(:t) WHERE lower(name) = lower(:c)");
  auto q = c.query(sql);
  q.bind(QStringLiteral("t"), tabela).bind(QStringLiteral("c"), coluna);
  return q.scalar().toInt() > 0;
}

bool adicionarColunaSeFaltar(db::Connection& c, const QString& tabela, const QString& coluna,
                             const QString& definicao) {
  if (colunaExiste(c, tabela, coluna)) return false;
  // Identifiers cannot be bound as parameters, so the names are put into the text and must be
  // fixed names of the program.
  c.exec(ddl(c.dialect(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabela, coluna, definicao)));
  return true;
}

// tabela must be the name used inside criacao; with another name the look-up would miss the table
// and the CREATE would run again.
bool criarTabelaSeFaltar(db::Connection& c, const QString& tabela, const QString& criacao) {
  if (tabelaExiste(c, tabela)) return false;
  c.exec(ddl(c.dialect(), criacao));
  return true;
}

}  // namespace esquema
