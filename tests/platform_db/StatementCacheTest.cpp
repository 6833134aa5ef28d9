// Statements kept prepared per connection: a query built again with a text already run costs no new
// prepare, and whatever could make a kept statement wrong (a reconnect, a table of another shape, a
// failed or undone transaction, more texts than are kept) leaves every result as a fresh prepare gives.
#include <QSqlRecord>

#include "platform/db/PreparedStatements.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform_db/DbTestSupport.h"

namespace {

class StatementCacheTest : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conn().exec(QStringLiteral("CREATE TABLE itens (cd INTEGER PRIMARY KEY, ds VARCHAR(40))"));
    for (int cd = 1; cd <= 5; ++cd)
      conn().query(QStringLiteral("INSERT INTO itens (cd, ds) VALUES (:cd, :ds)"))
          .bind(QStringLiteral("cd"), cd)
          .bind(QStringLiteral("ds"), QStringLiteral("item %1").arg(cd))
          .exec();
  }
  QString ler(db::Connection& c, int cd) {
    return c.query(QStringLiteral("SELECT ds FROM itens WHERE cd = :cd")).bind(QStringLiteral("cd"), cd).scalar().toString();
  }
  // The names of every column a query of the whole table gives.
  QStringList colunas(db::Connection& c) {
    db::Query q(c, QStringLiteral("SELECT * FROM itens WHERE cd = :cd"));
    q.bind(QStringLiteral("cd"), 1).exec();
    EXPECT_TRUE(q.next());
    QStringList nomes;
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i) nomes << r.fieldName(i).toLower();
    q.finish();
    return nomes;
  }
  int preparadasNoServidor() {
    return conn().query(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).scalar().toInt();
  }
};

TEST_P(StatementCacheTest, AQueryBuiltAgainTakesTheStatementAlreadyPrepared) {
  EXPECT_EQ(ler(conn(), 1), QStringLiteral("item 1"));
  const int antes = db::statementsPrepared();
  for (int volta = 0; volta < 20; ++volta) EXPECT_EQ(ler(conn(), 1 + volta % 5), QStringLiteral("item %1").arg(1 + volta % 5));
  EXPECT_EQ(db::statementsPrepared() - antes, 0);
  // Two live queries of one text never share a statement: each runs and reads its own values.
  const QString texto = QStringLiteral("SELECT COUNT(*) FROM itens WHERE cd <= :ate");
  db::Query primeira(conn(), texto);
  EXPECT_EQ(primeira.bind(QStringLiteral("ate"), 3).scalar().toInt(), 3);
  db::Query segunda(conn(), texto);
  EXPECT_EQ(segunda.bind(QStringLiteral("ate"), 1).scalar().toInt(), 1);
  EXPECT_EQ(primeira.scalar().toInt(), 3);
  EXPECT_EQ(segunda.scalar().toInt(), 1);
  EXPECT_EQ(db::statementsPrepared() - antes, 2);
}

TEST_P(StatementCacheTest, AConnectionOpenedAgainPreparesAfresh) {
  EXPECT_EQ(ler(conn(), 2), QStringLiteral("item 2"));
  EXPECT_GT(conn().statementsKept(), 0);
  conn().open();
  EXPECT_EQ(conn().statementsKept(), 0);
  const int antes = db::statementsPrepared();
  EXPECT_EQ(ler(conn(), 2), QStringLiteral("item 2"));
  EXPECT_EQ(db::statementsPrepared() - antes, 1);
  if (sqlite()) return;
  // Lost under it: the next statement opens the connection again and prepares there.
  const std::int64_t sessao = conn().query(QStringLiteral("SELECT pg_backend_pid()")).scalar().toLongLong();
  auto outra = another();
  outra->query(QStringLiteral("SELECT pg_terminate_backend(:pid)")).bind(QStringLiteral("pid"), sessao).exec();
  EXPECT_THROW(ler(conn(), 3), db::DbError);
  EXPECT_EQ(ler(conn(), 3), QStringLiteral("item 3"));
  EXPECT_EQ(ler(conn(), 4), QStringLiteral("item 4"));
}

TEST_P(StatementCacheTest, AFailedStatementInsideATransactionLeavesTheKeptOnesRight) {
  const QString inserir = QStringLiteral("INSERT INTO itens (cd, ds) VALUES (:cd, :ds)");
  {
    db::Transaction tx(conn(), db::Lock::Write);
    EXPECT_EQ(ler(conn(), 1), QStringLiteral("item 1"));
    // cd 5 exists: the key refuses it and, on PostgreSQL, the transaction with it.
    EXPECT_THROW(conn().query(inserir).bind(QStringLiteral("cd"), 5).bind(QStringLiteral("ds"), QStringLiteral("x")).exec(),
                 db::DbError);
    if (!sqlite()) EXPECT_THROW(ler(conn(), 1), db::DbError);
  }
  EXPECT_EQ(ler(conn(), 5), QStringLiteral("item 5"));
  conn().query(inserir).bind(QStringLiteral("cd"), 6).bind(QStringLiteral("ds"), QStringLiteral("seis")).exec();
  EXPECT_EQ(ler(conn(), 6), QStringLiteral("seis"));
  EXPECT_THROW(conn().query(inserir).bind(QStringLiteral("cd"), 6).bind(QStringLiteral("ds"), QStringLiteral("x")).exec(),
               db::DbError);
  EXPECT_EQ(ler(conn(), 6), QStringLiteral("seis"));
}

TEST_P(StatementCacheTest, ATableOfAnotherShapeIsReadWithItsNewColumns) {
  const QStringList antes{QStringLiteral("cd"), QStringLiteral("ds")};
  const QStringList depois{QStringLiteral("cd"), QStringLiteral("ds"), QStringLiteral("nr")};
  EXPECT_EQ(colunas(conn()), antes);
  // By this connection, by a migration step undone with its transaction or back to a savepoint, and by
  // another workstation.
  {
    db::Transaction tx(conn(), db::Lock::Write);
    conn().exec(QStringLiteral("ALTER TABLE itens ADD COLUMN nr INTEGER"));
    EXPECT_EQ(colunas(conn()), depois);
  }
  EXPECT_EQ(colunas(conn()), antes);
  {
    db::Transaction tx(conn(), db::Lock::Write);
    conn().exec(QStringLiteral("SAVEPOINT antes"));
    conn().exec(QStringLiteral("ALTER TABLE itens ADD COLUMN nr INTEGER"));
    EXPECT_EQ(colunas(conn()), depois);
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT antes"));
    EXPECT_EQ(colunas(conn()), antes);
    tx.commit();
  }
  EXPECT_EQ(colunas(conn()), antes);
  conn().exec(QStringLiteral("ALTER TABLE itens ADD COLUMN nr INTEGER"));
  EXPECT_EQ(colunas(conn()), depois);
  if (sqlite()) {  // only SQLite runs a shape change as a prepared statement
    db::Query(conn(), QStringLiteral("ALTER TABLE itens ADD COLUMN vl INTEGER")).exec();
    EXPECT_EQ(colunas(conn()).size(), 4);
    conn().exec(QStringLiteral("ALTER TABLE itens DROP COLUMN vl"));
  }
  auto outra = another();
  outra->exec(QStringLiteral("ALTER TABLE itens DROP COLUMN nr"));
  EXPECT_EQ(colunas(conn()), antes);
  EXPECT_EQ(ler(conn(), 4), QStringLiteral("item 4"));
  // Inside a transaction the server refuses the statement kept for the old shape; the next one fits.
  EXPECT_EQ(colunas(conn()), antes);
  outra->exec(QStringLiteral("ALTER TABLE itens ADD COLUMN nr INTEGER"));
  {
    db::Transaction tx(conn(), db::Lock::Write);
    if (sqlite())
      EXPECT_EQ(colunas(conn()), depois);
    else
      EXPECT_THROW(colunas(conn()), db::DbError);
  }
  EXPECT_EQ(colunas(conn()), depois);
}

TEST_P(StatementCacheTest, ManyDistinctTextsKeepOnlyTheLimit) {
  for (int i = 0; i < 300; ++i) {
    const QString sql = QStringLiteral("SELECT ds FROM itens WHERE cd = :cd AND %1 = %1").arg(i);
    EXPECT_EQ(conn().query(sql).bind(QStringLiteral("cd"), 1 + i % 5).scalar().toString(),
              QStringLiteral("item %1").arg(1 + i % 5));
  }
  EXPECT_LE(conn().statementsKept(), 128);
  EXPECT_GE(conn().statementsKept(), 100);
  if (!sqlite()) EXPECT_LE(preparadasNoServidor(), 130);
  // The most recent stay; the first went.
  const int antes = db::statementsPrepared();
  conn().query(QStringLiteral("SELECT ds FROM itens WHERE cd = :cd AND 299 = 299")).bind(QStringLiteral("cd"), 1).exec();
  EXPECT_EQ(db::statementsPrepared() - antes, 0);
  conn().query(QStringLiteral("SELECT ds FROM itens WHERE cd = :cd AND 0 = 0")).bind(QStringLiteral("cd"), 1).exec();
  EXPECT_EQ(db::statementsPrepared() - antes, 1);
}

}  // namespace

QUELVAR_BOTH_DATABASES(StatementCacheTest);
