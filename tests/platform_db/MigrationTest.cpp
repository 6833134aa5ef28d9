/*
 * Tests db::MigrationRunner for order, single application, a failing step and several starts at
 * once, from threads and from processes. The steps made by noting() write a row about themselves
 * into passo, which steps() reads back to show what really ran and in which order. For the process
 * test this same program is started again with two environment variables set; the static
 * migrationChild object sees them before main, applies the steps and ends the process, so no test
 * runs there.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace {

// Each step notes itself in "passo", so a step that ran twice shows.
db::Migration noting(int version, const QString& extra = QString()) {
  db::Migration m;
  m.version = version;
  m.name = QStringLiteral("passo %1").arg(version);
  m.apply = [version, extra](db::Connection& c) {
    // Step 1 creates the table that the other steps write to, so running a later step first on an
    // empty database fails instead of passing unnoticed.
    if (version == 1) c.exec(QStringLiteral("CREATE TABLE passo (nrVersao INTEGER NOT NULL, nrOrdem INTEGER NOT NULL)"));
    // nrOrdem is the number of rows already there plus one. Steps 1, 2 and 3 run once each leave
    // (1,1), (2,2), (3,3); running step 3 again would add (3,4).
    db::Query q(c, QStringLiteral("INSERT INTO passo (nrVersao, nrOrdem) "
                                  "SELECT :v, COUNT(*) + 1 FROM passo"));
    q.bind(QStringLiteral("v"), version).exec();
    if (!extra.isEmpty()) c.exec(extra);
  };
  return m;
}

QList<db::Migration> threeSteps() {
  return {noting(1), noting(2, QStringLiteral("CREATE TABLE dois (cd INTEGER)")), noting(3)};
}

// A second workstation: when started with QUELVAR_MIGRATION_CHILD (connection
// string) and QUELVAR_MIGRATION_GO (a file to wait for), this test program
// runs the three steps, prints how many it applied and exits before the tests.
struct MigrationChild {
  MigrationChild() {
    const QString text = qEnvironmentVariable("QUELVAR_MIGRATION_CHILD");
    // The normal case: without the variable the constructor does nothing and the tests start as
    // usual.
    if (text.isEmpty()) return;
    const QString go = qEnvironmentVariable("QUELVAR_MIGRATION_GO");
    testdb::ensureApplication();
    try {
      db::Connection c(text);
      c.open();
      // Polls for the go file for up to 6000 times 5 ms, about 30 seconds, so that the children
      // begin at nearly the same moment; after that it goes on without the file.
      for (int i = 0; i < 6000 && !QFile::exists(go); ++i) QThread::msleep(5);
      db::MigrationRunner r(c);
      r.add(threeSteps());
      // The parent turns the whole standard output into a number, so nothing else may be printed
      // there.
      std::printf("%d\n", r.run());
      // std::_Exit runs no destructors and need not flush stdio buffers, so the output is flushed
      // and the connection closed by hand before it.
      std::fflush(stdout);
      c.close();
      std::_Exit(0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::_Exit(2);
    }
  }
} const migrationChild;

class MigrationTest : public testdb::BothDatabases {
 protected:
  QList<QPair<int, int>> steps() {
    db::Query q(conn(), QStringLiteral("SELECT nrVersao, nrOrdem FROM passo ORDER BY nrOrdem"));
    q.exec();
    QList<QPair<int, int>> out;
    while (q.next()) out.append({q.integer(QStringLiteral("nrVersao")), q.integer(QStringLiteral("nrOrdem"))});
    return out;
  }
  bool tableExists(const QString& name) {
    return conn().database().tables().contains(name, Qt::CaseInsensitive);
  }
};

TEST_P(MigrationTest, AppliesInOrderOnceAndRecordsEach) {
  db::MigrationRunner runner(conn());
  // Added out of order on purpose: run() has to sort by version, as only step 1 can start on an
  // empty database.
  runner.add(noting(3)).add(noting(1)).add(noting(2));
  EXPECT_EQ(runner.run(), 3);
  EXPECT_EQ(steps(), (QList<QPair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(runner.appliedVersions(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(runner.run(), 0);

  // A new runner with one step more, as in a later release: it has to learn from the database that
  // 1 to 3 are done, and apply only 4.
  db::MigrationRunner later(conn());
  later.add(noting(1)).add(noting(2)).add(noting(3)).add(noting(4));
  EXPECT_EQ(later.run(), 1);
  EXPECT_EQ(steps().size(), 4);
  // A version already added and version 0 are refused by add() itself, before run() touches the
  // database.
  EXPECT_THROW(later.add(noting(4)), std::invalid_argument);
  EXPECT_THROW(later.add(db::Migration::sql(0, QStringLiteral("x"), {})), std::invalid_argument);
}

TEST_P(MigrationTest, FailingStepLeavesNothingHalfDoneAndStops) {
  db::MigrationRunner runner(conn());
  // Step 2 fails at its third statement, after creating a table and filling it. Both must vanish
  // together, which is possible because SQLite and PostgreSQL can roll back CREATE TABLE.
  runner.add(noting(1))
      .add(db::Migration::sql(2, QStringLiteral("tabela quebrada"),
                              {QStringLiteral("CREATE TABLE meia (cd INTEGER)"),
                               QStringLiteral("INSERT INTO meia (cd) VALUES (1)"),
                               QStringLiteral("INSERT INTO coluna_inexistente_xyz (cd) VALUES (1)")}))
      .add(noting(3));
  try {
    runner.run();
    FAIL() << "no error";
  } catch (const db::MigrationError& e) {
    EXPECT_EQ(e.version(), 2);
    EXPECT_EQ(e.name(), QStringLiteral("tabela quebrada"));
    EXPECT_TRUE(e.databaseText().contains(QStringLiteral("coluna_inexistente_xyz"))) << e.what();
  }
  EXPECT_FALSE(tableExists(QStringLiteral("meia")));
  // Step 1 keeps its own commit although step 2 failed, and step 3 must not be tried: it would
  // have left a second row in passo.
  EXPECT_EQ(runner.appliedVersions(), (QList<int>{1}));
  EXPECT_EQ(steps(), (QList<QPair<int, int>>{{1, 1}}));
  EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(MigrationTest, ConcurrentStartsApplyEachStepOnce) {
  const QString text = connectionString();
  constexpr int workers = 4;
  std::atomic<int> failures{0};
  std::atomic<int> appliedTotal{0};
  std::atomic<int> ready{0};
  auto start = [&] {
    db::Connection c(text);
    try {
      c.open();
      db::MigrationRunner r(c);
      r.add(threeSteps());
      // Raised only when the connection is open and the steps are added, so the loop below lets
      // the four run() calls go together; it ends once every worker has reached this line.
      ++ready;
      while (ready.load() < workers) std::this_thread::yield();
      appliedTotal += r.run();
    } catch (const std::exception& e) {
      ++failures;
      ADD_FAILURE() << e.what();
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < workers; ++i) threads.emplace_back(start);
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // However the three steps are split among the four workers, their counts add up to 3; a worker
  // that finds nothing left has to return 0 and not fail.
  EXPECT_EQ(appliedTotal.load(), 3);
  EXPECT_EQ(steps(), (QList<QPair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_P(MigrationTest, ConcurrentProcessesApplyEachStepOnce) {
  QTemporaryDir dir;
  const QString go = dir.filePath(QStringLiteral("go"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUELVAR_MIGRATION_CHILD"), connectionString());
  env.insert(QStringLiteral("QUELVAR_MIGRATION_GO"), go);
  std::vector<std::unique_ptr<QProcess>> children;
  for (int i = 0; i < 3; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    // This link leads to the running executable, so each child is another copy of this test
    // program; it exists on Linux.
    p->start(QStringLiteral("/proc/self/exe"), {});
    ASSERT_TRUE(p->waitForStarted(60000));
    children.push_back(std::move(p));
  }
  // Gives the children time to connect and reach their wait loop, which makes a real race likely.
  // A late child still works, because the file stays and only its existence is tested.
  QThread::msleep(300);
  QFile f(go);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  int applied = 0;
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    // Output that is not a number counts as 0 and so shows up as a wrong total.
    applied += QString::fromUtf8(p->readAllStandardOutput()).trimmed().toInt();
  }
  EXPECT_EQ(applied, 3);
  EXPECT_EQ(steps(), (QList<QPair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
}

}  // namespace

QUELVAR_BOTH_DATABASES(MigrationTest);
