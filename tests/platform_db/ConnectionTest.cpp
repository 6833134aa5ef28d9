#include <QDir>
#include <QTemporaryDir>

#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace {

class ConnectionTest : public testdb::BothDatabases {};

TEST_P(ConnectionTest, ForeignKeysAreEnforced) {
  conn().exec(QStringLiteral("CREATE TABLE pai (cd INTEGER PRIMARY KEY)"));
  conn().exec(QStringLiteral("CREATE TABLE filho (cd INTEGER PRIMARY KEY, cdPai INTEGER REFERENCES pai(cd))"));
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
    c.setConnectionString(db::ConnectionString::sqlite(QStringLiteral("/pasta/que/nao/existe/x.db")).toString());
  } else {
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
