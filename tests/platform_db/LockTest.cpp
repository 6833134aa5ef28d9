/*
 * Tests drawing numbers from a counter row: read it under a lock, write it back plus one, commit.
 * The fixture creates the table with one row at 0 and drawNext makes one draw. The tests call it
 * first against a lock held by another connection, then from two threads at once, where the codes
 * must come out unique and without gaps.
 */
#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform_db/DbTestSupport.h"

namespace {

class LockTest : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    // GTEST_SKIP and FAIL return only from the base SetUp, not from this one. After either there
    // may be no connection, and conn() would dereference a null pointer.
    if (IsSkipped() || HasFatalFailure()) return;
    conn().exec(QStringLiteral("CREATE TABLE Sequencial (cdTabela VARCHAR(20) PRIMARY KEY, nrUltimo INTEGER NOT NULL)"));
    conn().exec(QStringLiteral("INSERT INTO Sequencial VALUES ('PESSOA', 0)"));
  }
};

// What the ERP wrote as "SELECT ... WITH (UPDLOCK, HOLDLOCK)" and then UPDATE.
int drawNext(db::Connection& c) {
  // Read and update share one write transaction, so the lock lasts until the commit and no other
  // draw can read the same nrUltimo in between. When a statement throws, tx leaves scope without a
  // commit and the counter stays as it was.
  db::Transaction tx(c, db::Lock::Write);
  db::Query read(c, QStringLiteral("SELECT nrUltimo FROM Sequencial WHERE cdTabela = :t") + c.dialect().forUpdate());
  read.bind(QStringLiteral("t"), QStringLiteral("PESSOA"));
  const int next = read.scalar().toInt() + 1;
  db::Query write(c, QStringLiteral("UPDATE Sequencial SET nrUltimo = :n WHERE cdTabela = :t"));
  write.bind(QStringLiteral("n"), next).bind(QStringLiteral("t"), QStringLiteral("PESSOA")).exec();
  tx.commit();
  return next;
}

TEST_P(LockTest, SecondWriterWaitsThenFailsWhileReadersGoOn) {
  auto other = another();
  other->setLockWaitMs(300);
  db::Transaction held(conn(), db::Lock::Write);
  db::Query lock(conn(), QStringLiteral("SELECT nrUltimo FROM Sequencial WHERE cdTabela = 'PESSOA'") +
                             conn().dialect().forUpdate());
  EXPECT_EQ(lock.scalar().toInt(), 0);

  db::Query read(*other, QStringLiteral("SELECT nrUltimo FROM Sequencial") + other->dialect().noLock());
  EXPECT_EQ(read.scalar().toInt(), 0);

  QElapsedTimer timer;
  timer.start();
  EXPECT_THROW(drawNext(*other), db::DbError);
  // The wait is 300 ms; the lower bound of 250 leaves room for coarse timers and still tells
  // waiting from failing at once. The upper bound catches a wait that ignores the setting.
  EXPECT_GE(timer.elapsed(), 250);
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_EQ(other->transactionDepth(), 0);

  held.commit();
  // held wrote nothing and the failed draw left no trace, so this one reads 0 and returns 1.
  EXPECT_EQ(drawNext(*other), 1);
}

TEST_P(LockTest, LockedCounterNeverHandsOutACodeTwice) {
  const QString text = connectionString();
  constexpr int perWorker = 15;
  std::atomic<int> failures{0};
  QList<int> drawn[2];
  auto worker = [&](int w) {
    // A Qt SQL connection may be used only in the thread that created it, so each worker opens its
    // own. Exceptions are caught inside the worker, since one leaving a std::thread function ends
    // the program.
    db::Connection c(text);
    try {
      c.open();
      c.setLockWaitMs(20000);
      for (int i = 0; i < perWorker; ++i) drawn[w] << drawNext(c);
    } catch (const std::exception&) {
      ++failures;
    }
  };
  std::thread a(worker, 0), b(worker, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  QList<int> all = drawn[0] + drawn[1];
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), 2 * perWorker);
  // Two workers with 15 draws each must give exactly 1 to 30 once sorted; a repeated or skipped
  // code breaks the match from that place on.
  for (int i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i + 1);
}

}  // namespace

QUELVAR_BOTH_DATABASES(LockTest);
