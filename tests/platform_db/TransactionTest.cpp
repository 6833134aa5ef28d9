/*
 * Checks that a transaction guard keeps its rows only after an explicit commit, and that guards
 * nested on one connection succeed or fail together. The tests write numbered rows through that
 * connection and count them once a guard has ended. The table's primary key doubles as the way to
 * provoke a database error halfway.
 */
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform_db/DbTestSupport.h"

namespace {

class TransactionTest : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    // A skip or fatal failure in the base SetUp does not stop this override, so it returns before
    // using the connection.
    if (IsSkipped() || HasFatalFailure()) return;
    conn().exec(QStringLiteral("CREATE TABLE item (cd INTEGER PRIMARY KEY)"));
  }
  void insert(int cd) {
    db::Query q(conn(), QStringLiteral("INSERT INTO item (cd) VALUES (:cd)"));
    q.bind(QStringLiteral("cd"), cd).exec();
  }
  int count() {
    db::Query q(conn(), QStringLiteral("SELECT COUNT(*) FROM item"));
    return q.scalar().toInt();
  }
};

TEST_P(TransactionTest, CommitKeepsAndEveryOtherExitRollsBack) {
  {
    db::Transaction tx(conn());
    insert(1);
    tx.commit();
  }
  EXPECT_EQ(count(), 1);
  EXPECT_THROW(
      {
        db::Transaction tx(conn(), db::Lock::Write);
        insert(2);
        throw std::runtime_error("falha no meio");
      },
      std::runtime_error);
  EXPECT_EQ(count(), 1);
  EXPECT_THROW(
      {
        db::Transaction tx(conn());
        insert(3);
        insert(1);  // duplicate key: the database's error
        tx.commit();
      },
      db::DbError);
  EXPECT_EQ(count(), 1);
  {
    db::Transaction tx(conn());
    insert(4);
    tx.rollback();
    EXPECT_FALSE(tx.isActive());
  }
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(TransactionTest, InnerGuardJoinsAndItsFailureUndoesTheWhole) {
  {
    db::Transaction outer(conn());
    insert(1);
    {
      db::Transaction inner(conn());
      insert(2);
      inner.commit();
    }
    outer.commit();
  }
  EXPECT_EQ(count(), 2);
  {
    db::Transaction outer(conn());
    insert(3);
    try {
      db::Transaction inner(conn());
      insert(4);
      throw std::runtime_error("etapa interna");
    } catch (const std::runtime_error&) {
    }
    // The inner guard ended without a commit, which dooms the outer one: row 3 is lost along with
    // row 4, and the count stays at 2.
    EXPECT_THROW(outer.commit(), db::DbError);
  }
  EXPECT_EQ(count(), 2);
  // The doomed transaction must leave nothing behind, so a new guard on the same connection
  // commits normally.
  db::Transaction again(conn());
  insert(5);
  again.commit();
  EXPECT_EQ(count(), 3);
}

}  // namespace

QUELVAR_BOTH_DATABASES(TransactionTest);
