#pragma once
// Versioned schema steps, applied in version order and recorded in the table
// "MigracaoAplicada" (nrVersao, dsNome, dtAplicacao). Each step runs in its
// own transaction: a failing step is rolled back whole and stops the run with
// MigrationError (its version, name and the database's text); the steps before
// it stay applied. Two workstations starting at once apply each step once:
// PostgreSQL serialises the runs with an advisory lock, SQLite with the write
// lock of BEGIN IMMEDIATE.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace db {

struct Migration {
  int version = 0;      // > 0, unique
  QString name;
  // Runs inside the step's transaction; throw (DbError or any std::exception) to fail it.
  std::function<void(Connection&)> apply;

  // A step made of plain statements run in order.
  static Migration sql(int version, const QString& name, const QStringList& statements);
};

class MigrationError : public DbError {
 public:
  MigrationError(int version, const QString& name, const QString& databaseText);
  int version() const { return m_version; }
  const QString& name() const { return m_name; }

 private:
  int m_version;
  QString m_name;
};

class MigrationRunner {
 public:
  explicit MigrationRunner(Connection& connection) : m_connection(connection) {}

  // Throws std::invalid_argument for a version <= 0 or already added.
  MigrationRunner& add(Migration migration);
  MigrationRunner& add(const QList<Migration>& migrations);

  // Applies the pending steps; answers how many this call applied.
  int run();
  // Versions recorded in the database, ascending.
  QList<int> appliedVersions();

 private:
  void ensureTable();
  Connection& m_connection;
  QList<Migration> m_steps;
};

}  // namespace db
