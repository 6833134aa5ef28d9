/*
 * Runs the SQL fragments built by db::Dialect on SQLite and PostgreSQL and expects the same
 * answers from both. The fragments are pasted into a SELECT under column aliases and read back
 * through the typed getters of db::Query, so the fragment and the conversion of its result are
 * checked together.
 */
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace {

class DialectTest : public testdb::BothDatabases {};

TEST_P(DialectTest, DateFunctionsAgreeOnBothDatabases) {
  const db::Dialect d = conn().dialect();
  // In a leap year the day after 28 February is the 29th, and 31 March is 1 + 31 = 32 days away;
  // ignoring the leap day would give 31.
  const QString leap = d.dateLiteral(QDate(2024, 2, 28));
  // One arg() call with all the texts replaces the markers in a single pass, so a percent sign
  // inside a fragment is not taken for a marker. The :n within the first fragment is bound later
  // like any other parameter.
  db::Query q(conn(), QStringLiteral("SELECT %1 AS proximo, %2 AS dias, %3 AS ano, %4 AS mes, %5 AS dia, %6 AS so_data")
                          .arg(d.addDays(leap, QStringLiteral(":n")),
                               d.daysBetween(leap, d.dateLiteral(QDate(2024, 3, 31))), d.yearOf(leap),
                               d.monthOf(leap), d.dayOf(leap),
                               d.dateOf(d.dateTimeLiteral(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))))));
  q.bind(QStringLiteral("n"), 1).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.date(QStringLiteral("proximo")), QDate(2024, 2, 29));
  EXPECT_EQ(q.integer(QStringLiteral("dias")), 32);
  EXPECT_EQ(q.integer(QStringLiteral("ano")), 2024);
  EXPECT_EQ(q.integer(QStringLiteral("mes")), 2);
  EXPECT_EQ(q.integer(QStringLiteral("dia")), 28);
  // One second before midnight at the end of the year: cutting off the time must not round up to
  // the next day.
  EXPECT_EQ(q.date(QStringLiteral("so_data")), QDate(2023, 12, 31));
}

TEST_P(DialectTest, ServerNowCoalesceAndLimit) {
  const db::Dialect d = conn().dialect();
  db::Query q(conn(), QStringLiteral("SELECT %1 AS agora, %2 AS hoje, %3 AS c").arg(d.now(), d.today(),
                                                                                   d.coalesce(QStringLiteral("NULL"), QStringLiteral("7"))));
  q.exec();
  ASSERT_TRUE(q.next());
  const QDateTime now = q.dateTime(QStringLiteral("agora"));
  ASSERT_TRUE(now.isValid());
  // the workstation's clock on both back-ends, whatever zone the server runs in
  const QDateTime local = QDateTime::currentDateTime();
  // Rebuilt from the bare date and time, so a zone attached to the value cannot hide a clock that
  // runs in another zone.
  const QDateTime asLocal(now.date(), now.time());
  EXPECT_LT(qAbs(asLocal.secsTo(local)), 10 * 60) << asLocal.toString(Qt::ISODate).toStdString();
  EXPECT_EQ(q.date(QStringLiteral("hoje")), now.date());
  EXPECT_EQ(q.integer(QStringLiteral("c")), 7);

  conn().exec(QStringLiteral("CREATE TABLE n (v INTEGER)"));
  for (int i = 0; i < 5; ++i) conn().exec(QStringLiteral("INSERT INTO n VALUES (%1)").arg(i));
  // The limit has to act after the sorting: of 0 to 4 in descending order, 4 and 3 remain. The
  // fragment is joined directly to DESC and must bring its own leading space.
  db::Query top(conn(), QStringLiteral("SELECT v FROM n ORDER BY v DESC") + d.limit(2));
  top.exec();
  QList<int> got;
  while (top.next()) got << top.integer(QStringLiteral("v"));
  EXPECT_EQ(got, (QList<int>{4, 3}));
}

}  // namespace

QUELVAR_BOTH_DATABASES(DialectTest);
