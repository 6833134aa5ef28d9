/*
 * Checks how a db::Connection opens, reports errors and recovers from a lost link. The
 * parameterised tests run on SQLite and on PostgreSQL, each on a fresh database that the fixture
 * has already opened; the plain tests build their own connection because they need one particular
 * driver or an unopened one. The last test puts a loopback proxy between the connection and
 * PostgreSQL so that it can cut the link at chosen moments. Its steps build on each other: the row
 * counts depend on which earlier inserts were committed.
 */
#include <QDir>
#include <QTemporaryDir>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testsupport/ProxyTcp.h"
#include "platform_db/DbTestSupport.h"

namespace {

class ConnectionTest : public testdb::BothDatabases {};

TEST_P(ConnectionTest, ForeignKeysAreEnforced) {
  conn().exec(QStringLiteral("CREATE TABLE pai (cd INTEGER PRIMARY KEY)"));
  conn().exec(QStringLiteral("CREATE TABLE filho (cd INTEGER PRIMARY KEY, cdPai INTEGER REFERENCES pai(cd))"));
  // pai is empty, so 99 points at no row and the insert is refused only if the foreign key is
  // enforced, which SQLite by default does not do.
  db::Query q(conn(), QStringLiteral("INSERT INTO filho (cd, cdPai) VALUES (1, :p)"));
  q.bind(QStringLiteral("p"), 99);
  EXPECT_THROW(q.exec(), db::DbError);
}

TEST_P(ConnectionTest, ErrorsCarryTheDatabaseText) {
  try {
    conn().exec(QStringLiteral("SELECT * FROM tabela_que_nao_existe"));
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.databaseText().contains(QStringLiteral("tabela_que_nao_existe"))) << e.what();
    EXPECT_EQ(e.sql(), QStringLiteral("SELECT * FROM tabela_que_nao_existe"));
  }
}

TEST_P(ConnectionTest, UnreachableDatabaseFailsWithText) {
  db::Connection c;
  if (sqlite()) {
    // SQLite creates a missing file but not a missing folder, so the path needs a folder that does
    // not exist for the open to fail.
    c.setConnectionString(db::ConnectionString::sqlite(QStringLiteral("/pasta/que/nao/existe/x.db")).toString());
  } else {
    // Host, port and database stay valid and only the password is wrong. The server has to check
    // passwords: one that lets local logins in without asking would open the connection and fail
    // this test.
    auto cs = db::ConnectionString::parse(connectionString());
    cs.setValue(QStringLiteral("Password"), QStringLiteral("senha-errada"));
    c.setConnectionString(cs.toString());
  }
  EXPECT_THROW(c.open(), db::DbError);
  EXPECT_FALSE(c.isOpen());
}

}  // namespace

QUELVAR_BOTH_DATABASES(ConnectionTest);

TEST(Connection, RejectsMissingOrMalformedStrings) {
  testdb::ensureApplication();
  for (const QString& t : {QStringLiteral(""), QStringLiteral("Driver=SQLite;Database="),
                           QStringLiteral("Driver=SQLite;Database=\"x")}) {
    // The constructor stands outside EXPECT_THROW, so it has to accept a malformed string, such as
    // the third one with its unclosed quote; the error is expected from open().
    db::Connection c(t);
    EXPECT_THROW(c.open(), db::DbError) << t.toStdString();
    EXPECT_FALSE(c.isOpen());
  }
  db::Connection closed;
  EXPECT_THROW(closed.exec(QStringLiteral("SELECT 1")), db::DbError);
}

TEST(Connection, SqliteConnectionsUseWalAndForeignKeys) {
  testdb::ScratchDatabase scratch(db::Driver::SQLite);
  db::Connection c(scratch.connectionString());
  c.open();
  db::Query q(c, QStringLiteral("PRAGMA journal_mode"));
  EXPECT_EQ(q.scalar().toString().toLower(), QStringLiteral("wal"));
  db::Query fk(c, QStringLiteral("PRAGMA foreign_keys"));
  EXPECT_EQ(fk.scalar().toInt(), 1);
}

namespace {

// PostgreSQL through a loopback proxy that drops the connection: the transaction it cut is undone
// whole and never committed on a new connection; the next transaction or statement opens it again,
// with the lock wait it had.
TEST(ConexaoPerdida, ReabertaDepoisDoCorteComATransacaoDesfeita) {
  testdb::ScratchDatabase banco(db::Driver::PostgreSQL);
  if (!banco.skipReason().isEmpty()) {
    if (testsupport::pgServerRequired()) FAIL() << "QUELVAR_PG_REQUIRED is set but no server is described";
    GTEST_SKIP() << banco.skipReason().toStdString();
  }
  // Dereferenced below without a check: ScratchDatabase gives a skip reason whenever there is no
  // server description, and the branch above has then left the test.
  const auto pg = testsupport::pgServerFromEnvironment();
  quelvar::testsupport::ProxyTcp proxy(pg->host, pg->port);
  ASSERT_GT(proxy.porta(), 0);
  const db::ConnectionString destino = db::ConnectionString::parse(banco.connectionString());
  // The same scratch database, reached through the proxy's port. Locals are destroyed in reverse
  // order, so c closes before the proxy goes, and banco then drops the database over its own
  // direct connection.
  db::Connection c(db::ConnectionString::postgres(pg->host, proxy.porta(), destino.database(), pg->user, pg->password).toString());
  testdb::abrirConexao(c);
  const auto linhas = [&c] { return c.query(QStringLiteral("SELECT COUNT(*) FROM t")).scalar().toInt(); };
  c.exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
  c.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
  // A lock wait lives in the server session and is lost with it; the odd value makes it
  // recognisable when it is read back after the reconnect.
  c.setLockWaitMs(1234);
  {
    db::Transaction tx(c, db::Lock::Write);
    c.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    proxy.cortar();
    EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO t VALUES (3)")), db::DbError);
    // The commit has to fail too: reopening quietly and reporting success would claim that row 2
    // was saved, although the server undid it with the lost session.
    EXPECT_THROW(tx.commit(), db::DbError);
  }
  {
    db::Transaction tx(c, db::Lock::Write);
    EXPECT_EQ(linhas(), 1) << "only what was committed before the cut";
    EXPECT_EQ(c.query(QStringLiteral("SELECT current_setting('lock_timeout')")).scalar().toString(), QStringLiteral("1234ms"));
    tx.commit();
  }
  // Cut while idle: the next transaction gets through at once.
  proxy.cortar();
  {
    db::Transaction tx(c, db::Lock::Write);
    c.exec(QStringLiteral("INSERT INTO t VALUES (4)"));
    tx.commit();
  }
  // A statement of its own that meets the cut fails (it may not be sent twice); the next one goes.
  proxy.cortar();
  EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO t VALUES (5)")), db::DbError);
  // Rows 1 and 4 remain: 2 and 3 went with the cut transaction and 5 failed.
  EXPECT_EQ(linhas(), 2);
}

}  // namespace
