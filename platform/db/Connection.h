#pragma once
// One database connection over Qt SQL. The Qt connection is made by open() in
// the calling thread, so a Connection may be built in one thread and opened
// (and then used only) in another, as the self-update thread does.
//   SQLite: WAL journal, foreign keys on, busy timeout, Unicode lower()/upper(),
//           LIKE case-sensitive as on PostgreSQL.
//   PostgreSQL: connect time-out 10 s, numeric columns read exactly. A connection lost (the
//           server restarted, the network cut) is found by the statement that fails; the next
//           statement or transaction that starts outside a transaction opens it again. Inside a
//           transaction the loss fails it, and the server has undone it whole.
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <memory>

#include "platform/db/ConnectionString.h"
#include "platform/db/Dialect.h"

namespace db {

class Query;
namespace detail {
class StatementCache;
class SqliteSchemaVersion;
}

class Connection {
 public:
  Connection() = default;
  explicit Connection(const QString& connectionString) : m_text(connectionString) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The text of our form (ConnectionString); takes effect at the next open().
  void setConnectionString(const QString& text) { m_text = text; }
  const QString& connectionString() const { return m_text; }

  // Throws DbError with the provider's text (also for a malformed string or an
  // SQLite connection without a file name). Opening an open connection reopens it.
  void open();
  void close();
  bool isOpen() const;

  // Valid after a successful open().
  Driver driver() const { return m_driver; }
  Dialect dialect() const { return Dialect(m_driver); }
  QSqlDatabase& database() { return m_db; }

  // Runs one statement without parameters (DDL, PRAGMA, SET); throws DbError.
  void exec(const QString& sql);
  Query query(const QString& sql);

  // How long a statement waits for a lock held by another connection before
  // failing with DbError (SQLite busy timeout / PostgreSQL lock_timeout).
  // 0 on PostgreSQL means wait without limit.
  void setLockWaitMs(int ms);

  // Transaction state kept by Transaction guards (nesting joins the outer one).
  int transactionDepth() const { return m_depth; }

  // Statements kept prepared for queries built again with the same text (StatementCache.h).
  int statementsKept() const;

 private:
  friend class Transaction;
  friend class Query;
  void reabrirSePerdida();
  void conferirPerda();  // after a failed statement
  bool perdida() const { return m_perdida; }
  // A table may have changed shape: no statement prepared before fits for sure.
  void formaMudou();
  // SQLite: a table changed by another connection is a change of shape too.
  void conferirEsquema();
  void transacaoEncerrada(bool desfeita);
  std::shared_ptr<detail::StatementCache> m_preparadas;
  std::shared_ptr<detail::SqliteSchemaVersion> m_esquema;
  long long m_versaoDoEsquema = -1;
  // Counts the changes of shape: a statement prepared under an older count is prepared again.
  std::uint64_t m_geracao = 0;
  bool m_formaMudouNaTransacao = false;
  bool m_aberta = false;  // open() succeeded and close() was not called since
  bool m_perdida = false;
  int m_lockWaitMs = -1;
  QString m_text;
  QString m_name;
  QSqlDatabase m_db;
  Driver m_driver = Driver::SQLite;
  int m_depth = 0;
  bool m_rollbackOnly = false;
};

}  // namespace db
