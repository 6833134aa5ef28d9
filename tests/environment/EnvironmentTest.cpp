// The test machine must offer what the suite relies on: both SQL drivers and,
// when the test script started one, the throw-away PostgreSQL server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "testsupport/PgServer.h"

TEST(Environment, SqlDriversPresent) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  const QStringList drivers = QSqlDatabase::drivers();
  EXPECT_TRUE(drivers.contains(QStringLiteral("QSQLITE")));
  EXPECT_TRUE(drivers.contains(QStringLiteral("QPSQL")));
}

TEST(Environment, PostgresServerAnswers) {
  const auto pg = testsupport::pgServerFromEnvironment();
  if (!pg) {
    ASSERT_FALSE(testsupport::pgServerRequired()) << "QUELVAR_PG_REQUIRED is set but no server is described";
    GTEST_SKIP() << "no PostgreSQL server for this run";
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("envtest"));
  db.setHostName(pg->host);
  db.setPort(pg->port);
  db.setUserName(pg->user);
  db.setPassword(pg->password);
  db.setDatabaseName(pg->database);
  ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QStringLiteral("select 1 + 1")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
}
