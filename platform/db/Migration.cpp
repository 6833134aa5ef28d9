/*
 * Brings a database up to date by running numbered steps in ascending order and recording each one
 * in MigracaoAplicada. run() first takes the locks that hold back a second workstation, then makes
 * sure the table exists, then gives every step its own write transaction. The step's changes and
 * its record are committed together, so a step that is recorded has also been applied.
 */
#include "platform/db/Migration.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {

// Advisory-lock key of the schema runs ("QVMIGR" in ASCII).
constexpr qint64 kAdvisoryKey = 0x51564D494752LL;
// While steps run, a second workstation waits this long for the first one.
constexpr int kRunLockWaitMs = 600000;
constexpr int kNormalLockWaitMs = 5000;

QString messageOf(const std::exception& e) {
  if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->databaseText();
  return QString::fromUtf8(e.what());
}

class AdvisoryLock {
 public:
  // The lock belongs to the session, not to a transaction, so it holds across the commits of the
  // separate steps. SQLite has no such lock and relies on the write transactions and the longer
  // wait of LockWait.
  explicit AdvisoryLock(Connection& c) : m_c(c) {
    if (m_c.driver() != Driver::PostgreSQL) return;
    m_c.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kAdvisoryKey));
    m_held = true;
  }
  ~AdvisoryLock() {
    if (!m_held) return;
    try {
      m_c.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kAdvisoryKey));
    } catch (...) {
      // The lock ends with the session anyway.
    }
  }
  AdvisoryLock(const AdvisoryLock&) = delete;
  AdvisoryLock& operator=(const AdvisoryLock&) = delete;

 private:
  Connection& m_c;
  bool m_held = false;
};

class LockWait {
 public:
  explicit LockWait(Connection& c) : m_c(c) {
    if (m_c.driver() == Driver::SQLite) m_c.setLockWaitMs(kRunLockWaitMs);
  }
  ~LockWait() {
    // A destructor may run while a MigrationError is on its way out; a second exception leaving it
    // would end the program.
    try {
      if (m_c.driver() == Driver::SQLite && m_c.isOpen()) m_c.setLockWaitMs(kNormalLockWaitMs);
    } catch (...) {
    }
  }
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

 private:
  Connection& m_c;
};

}  // namespace

Migration Migration::sql(int version, const QString& name, const QStringList& statements) {
  Migration m;
  m.version = version;
  m.name = name;
  // The list is captured by value, since the step may run long after the caller's list is gone.
  // The first statement that fails throws and the rest do not run.
  m.apply = [statements](Connection& c) {
    for (const QString& s : statements) c.exec(s);
  };
  return m;
}

// Name and text go in through one arg() call, so a "%3" inside the name is not taken for a
// placeholder.
MigrationError::MigrationError(int version, const QString& name, const QString& databaseText)
    : DbError(QStringLiteral("Falha na atualização %1 (%2) do banco de dados: %3").arg(version).arg(name, databaseText)),
      m_version(version),
      m_name(name) {}

MigrationRunner& MigrationRunner::add(Migration migration) {
  if (migration.version <= 0) throw std::invalid_argument("migration version must be positive");
  if (!migration.apply) throw std::invalid_argument("migration without a body");
  for (const Migration& m : m_steps)
    if (m.version == migration.version) throw std::invalid_argument("migration version added twice");
  m_steps.append(std::move(migration));
  return *this;
}

MigrationRunner& MigrationRunner::add(const QList<Migration>& migrations) {
  // A refused step throws here, with those before it already added.
  for (const Migration& m : migrations) add(m);
  return *this;
}

void MigrationRunner::ensureTable() {
  Transaction tx(m_connection, Lock::Write);
  m_connection.exec(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS MigracaoAplicada (nrVersao INTEGER NOT NULL PRIMARY KEY, "
      "dsNome VARCHAR(200) NOT NULL, dtAplicacao %1 NOT NULL)")
                        .arg(m_connection.dialect().dateTimeType()));
  tx.commit();
}

int MigrationRunner::run() {
  LockWait wait(m_connection);
  AdvisoryLock lock(m_connection);
  ensureTable();
  // Sorts a copy, so m_steps keeps the order of adding; add() refuses duplicates, so no two
  // versions tie.
  QList<Migration> steps = m_steps;
  std::sort(steps.begin(), steps.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
  int applied = 0;
  for (const Migration& step : steps) {
    Transaction tx(m_connection, Lock::Write);
    // Asked inside the write transaction, so a step another workstation has just committed is seen
    // and skipped. With steps 1, 2 and 3 and only 1 recorded, run() returns 2.
    Query check(m_connection, QStringLiteral("SELECT COUNT(*) FROM MigracaoAplicada WHERE nrVersao = :v"));
    check.bind(QStringLiteral("v"), step.version);
    if (check.scalar().toLongLong() > 0) {
      tx.commit();
      continue;
    }
    try {
      step.apply(m_connection);
      Query record(m_connection, QStringLiteral(
                                     "INSERT INTO MigracaoAplicada (nrVersao, dsNome, dtAplicacao) VALUES (:v, :nome, :dt)"));
      record.bind(QStringLiteral("v"), step.version)
          .bind(QStringLiteral("nome"), step.name)
          .bind(QStringLiteral("dt"), QDateTime::currentDateTime())
          .exec();
      tx.commit();
    } catch (const std::exception& e) {
      // Leaves tx uncommitted and stops the run; steps committed earlier stay, and the next run
      // goes on from this one.
      throw MigrationError(step.version, step.name, messageOf(e));
    }
    ++applied;
  }
  return applied;
}

QList<int> MigrationRunner::appliedVersions() {
  // Lets the SELECT work on a new database too, giving an empty list.
  ensureTable();
  Query q(m_connection, QStringLiteral("SELECT nrVersao FROM MigracaoAplicada ORDER BY nrVersao"));
  q.exec();
  QList<int> out;
  while (q.next()) out << q.integer(QStringLiteral("nrVersao"));
  return out;
}

}  // namespace db
