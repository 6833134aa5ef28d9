#pragma once
// Runs a data-layer test on both databases: a fresh SQLite file and a fresh
// PostgreSQL database (on the test script's server) per test.
//   class MyTest : public testdb::BothDatabases {};
//   TEST_P(MyTest, X) { db::Connection& c = conn(); ... }
//   QUELVAR_BOTH_DATABASES(MyTest);
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "testsupport/PgServer.h"
#include "testsupport/TempoLimite.h"
#include "platform_db/ModeloBanco.h"

namespace testdb {

inline void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "quelvar-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt SQL's own globals go first at exit.
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// The connection string of the server's own (administrative) test database.
inline QString pgAdminString(const testsupport::PgServer& pg) {
  return db::ConnectionString::postgres(pg.host, pg.port, pg.database, pg.user, pg.password).toString();
}

// Opens the connection; a loaded server that misses the connection's own time limit is asked again.
inline void abrirConexao(db::Connection& c) {
  const QDeadlineTimer prazo(quelvar::testsupport::kTempoResposta);
  for (;;) {
    try {
      c.open();
      return;
    } catch (const db::DbError& e) {
      if (prazo.hasExpired() || !e.databaseText().contains(QLatin1String("timeout expired"))) throw;
    }
  }
}

// A fresh database for one test, removed afterwards.
class ScratchDatabase {
 public:
  // Empty connectionString() with a reason in skipReason() when PostgreSQL is not there.
  // With a model, the database starts as a copy of it (see ModeloBanco.h).
  explicit ScratchDatabase(db::Driver driver, const Modelo* modelo = nullptr) : m_driver(driver) {
    ensureApplication();
    if (driver == db::Driver::SQLite) {
      m_dir = std::make_unique<QTemporaryDir>();
      const QString arquivo = m_dir->filePath(QStringLiteral("quelvar.db"));
      if (modelo) modelo::copiarSQLite(*modelo, arquivo);
      m_text = db::ConnectionString::sqlite(arquivo).toString();
      return;
    }
    const auto pg = testsupport::pgServerFromEnvironment();
    if (!pg) {
      m_skip = QStringLiteral("no PostgreSQL server for this run");
      return;
    }
    m_admin = pgAdminString(*pg);
    m_name = QStringLiteral("qvt_%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    db::Connection admin(m_admin);
    abrirConexao(admin);
    auto texto = [&pg](const QString& nome) {
      return db::ConnectionString::postgres(pg->host, pg->port, nome, pg->user, pg->password).toString();
    };
    if (modelo)
      modelo::copiarPostgres(*modelo, admin, texto, m_name);
    else
      admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_name));
    m_text = texto(m_name);
  }
  ~ScratchDatabase() {
    if (m_name.isEmpty()) return;
    try {
      db::Connection admin(m_admin);
      abrirConexao(admin);
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception&) {
    }
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const QString& connectionString() const { return m_text; }
  const QString& skipReason() const { return m_skip; }
  db::Driver driver() const { return m_driver; }
  // SQLite: the folder of the database file.
  QString folder() const { return m_dir ? m_dir->path() : QString(); }

 private:
  db::Driver m_driver;
  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_text, m_skip, m_admin, m_name;
};

class BothDatabases : public ::testing::TestWithParam<db::Driver> {
 protected:
  // A fixture whose databases all start prepared the same way names its model here.
  virtual const Modelo* modelo() const { return nullptr; }
  void SetUp() override {
    m_db = std::make_unique<ScratchDatabase>(GetParam(), modelo());
    if (!m_db->skipReason().isEmpty()) {
      if (testsupport::pgServerRequired()) FAIL() << "QUELVAR_PG_REQUIRED is set but no server is described";
      GTEST_SKIP() << m_db->skipReason().toStdString();
    }
    m_conn = std::make_unique<db::Connection>(m_db->connectionString());
    abrirConexao(*m_conn);
  }
  void TearDown() override {
    m_conn.reset();
    m_db.reset();
  }

  db::Connection& conn() { return *m_conn; }
  const QString& connectionString() const { return m_db->connectionString(); }
  std::unique_ptr<db::Connection> another() {
    auto c = std::make_unique<db::Connection>(m_db->connectionString());
    abrirConexao(*c);
    return c;
  }
  bool sqlite() const { return GetParam() == db::Driver::SQLite; }

 private:
  std::unique_ptr<ScratchDatabase> m_db;
  std::unique_ptr<db::Connection> m_conn;
};

inline std::string driverLabel(const ::testing::TestParamInfo<db::Driver>& info) {
  return info.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace testdb

#define QUELVAR_BOTH_DATABASES(Fixture)                                                                 \
  INSTANTIATE_TEST_SUITE_P(Db, Fixture, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL), \
                           ::testdb::driverLabel)
