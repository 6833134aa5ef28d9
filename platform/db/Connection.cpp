#include "platform/db/Connection.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <atomic>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/StatementCache.h"

namespace db {

namespace {

constexpr int kSqliteBusyMs = 5000;
constexpr int kConnectTimeoutS = 10;

QString newConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("quelvar-db-%1").arg(++counter);
}

QString errorText(const QSqlError& e) {
  const QString t = e.databaseText().trimmed();
  return t.isEmpty() ? e.text().trimmed() : t;
}

// The server's own zone would move "today" at its midnight, not the counter's; SQLite already
// reads the workstation's clock, so both back-ends agree on the day.
void useWorkstationTimeZone(QSqlDatabase& db) {
  const QByteArray zone = QTimeZone::systemTimeZoneId();
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false)"));
  q.addBindValue(QString::fromUtf8(zone));
  if (!zone.isEmpty() && q.exec()) return;
  // a zone the server does not know: its present offset
  const int secs = QDateTime::currentDateTime().offsetFromUtc();
  const QString sql = QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                          .arg(secs < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                          .arg(qAbs(secs) / 3600, 2, 10, QLatin1Char('0'))
                          .arg(qAbs(secs) % 3600 / 60, 2, 10, QLatin1Char('0'));
  QSqlQuery offset(db);
  if (!offset.exec(sql)) throw DbError(errorText(offset.lastError()), sql);
}

}  // namespace

Connection::~Connection() { close(); }

void Connection::open() {
  const ConnectionString cs = ConnectionString::parse(m_text);
  close();
  m_driver = cs.driver();
  m_name = newConnectionName();
  if (m_driver == Driver::SQLite) {
    if (cs.database().trimmed().isEmpty()) {
      QSqlDatabase::removeDatabase(m_name);
      m_name.clear();
      throw DbError(QStringLiteral("Arquivo do banco de dados não informado."));
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(cs.database());
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMs));
  } else {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    m_db.setHostName(cs.server());
    m_db.setPort(cs.port() > 0 ? cs.port() : 5432);
    m_db.setDatabaseName(cs.database());
    m_db.setUserName(cs.user());
    m_db.setPassword(cs.password());
    m_db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutS));
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
  }
  if (!m_db.open()) {
    const QString text = errorText(m_db.lastError());
    close();
    throw DbError(text.isEmpty() ? QStringLiteral("Não foi possível abrir o banco de dados.") : text);
  }
  m_aberta = true;
  m_preparadas = std::make_shared<detail::StatementCache>();
  ++m_geracao;
  try {
    if (m_driver == Driver::SQLite) {
      exec(QStringLiteral("PRAGMA journal_mode = WAL"));
      exec(QStringLiteral("PRAGMA foreign_keys = ON"));
      exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
      if (!detail::installSqliteFunctions(m_db))
        throw DbError(QStringLiteral("Não foi possível preparar as funções do SQLite."));
      m_esquema = std::make_shared<detail::SqliteSchemaVersion>(m_db);
      m_versaoDoEsquema = m_esquema->read();
    } else {
      exec(QStringLiteral("SET client_min_messages = warning"));
      useWorkstationTimeZone(m_db);
    }
  } catch (...) {
    close();
    throw;
  }
}

void Connection::close() {
  m_aberta = false;
  m_perdida = false;
  m_formaMudouNaTransacao = false;
  // Freed while the connection still runs, and never handed to the next one.
  if (m_preparadas) m_preparadas->clear();
  m_preparadas.reset();
  m_esquema.reset();
  m_versaoDoEsquema = -1;
  if (m_name.isEmpty()) return;
  if (m_db.isOpen()) m_db.close();
  m_db = QSqlDatabase();
  QSqlDatabase::removeDatabase(m_name);
  m_name.clear();
  m_depth = 0;
  m_rollbackOnly = false;
}

bool Connection::isOpen() const { return !m_name.isEmpty() && m_db.isOpen(); }

void Connection::exec(const QString& sql) {
  reabrirSePerdida();
  if (!isOpen()) throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."), sql);
  QSqlQuery q(m_db);
  if (!q.exec(sql)) {
    const QString text = errorText(q.lastError());
    conferirPerda();
    throw DbError(text, sql);
  }
  // Also back to a savepoint from before a change: statements prepared since fit the shape that went.
  if (detail::mudaForma(sql) || (m_formaMudouNaTransacao && sql.startsWith(u"ROLLBACK", Qt::CaseInsensitive)))
    formaMudou();
}

int Connection::statementsKept() const { return m_preparadas ? m_preparadas->size() : 0; }

void Connection::formaMudou() {
  ++m_geracao;
  if (m_preparadas) m_preparadas->clear();
  if (m_depth > 0) m_formaMudouNaTransacao = true;
}

// Only outside a transaction: inside one, reading the version would take the read snapshot before the
// first statement does (and a deferred transaction's first write could then find it stale). The
// transaction's own start checks it.
void Connection::conferirEsquema() {
  if (!m_esquema || m_depth > 0) return;
  const long long versao = m_esquema->read();
  if (versao == m_versaoDoEsquema && versao >= 0) return;
  m_versaoDoEsquema = versao;
  m_esquema->reload();
  formaMudou();
}

// Statements prepared after a change undone by a rollback were prepared for the shape that went.
void Connection::transacaoEncerrada(bool desfeita) {
  const bool mudou = desfeita && m_formaMudouNaTransacao;
  m_formaMudouNaTransacao = false;
  if (mudou) formaMudou();
}

void Connection::reabrirSePerdida() {
  if (m_depth > 0 || !m_aberta || (!m_perdida && isOpen())) return;
  const int espera = m_lockWaitMs;
  open();  // the server's text while it is still out of reach
  if (espera >= 0) setLockWaitMs(espera);
}

void Connection::conferirPerda() {
  if (m_driver != Driver::PostgreSQL || m_name.isEmpty() || m_perdida) return;
  if (!m_db.isOpen()) {
    m_perdida = true;
    return;
  }
  // Inside a transaction the server refuses everything after a failure; its ROLLBACK tells.
  if (m_depth > 0) return;
  QSqlQuery sonda(m_db);
  if (!sonda.exec(QStringLiteral("SELECT 1"))) m_perdida = true;
}

Query Connection::query(const QString& sql) { return Query(*this, sql); }

void Connection::setLockWaitMs(int ms) {
  if (ms < 0) ms = 0;
  m_lockWaitMs = ms;
  if (m_driver == Driver::SQLite)
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
  else
    exec(QStringLiteral("SET lock_timeout = %1").arg(ms));
}

}  // namespace db
