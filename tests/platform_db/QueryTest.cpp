/*
 * Tests how db::Query binds, runs and reads statements on both databases, covering typed values,
 * nulls, lists, generated ids, case folding and the reuse of prepared statements. The fixture
 * creates valores, with a column for each kind of value; each test starts on a fresh database, so
 * it can use low keys and count rows exactly. The usual path is to bind by name, exec, step with
 * next and read with a typed getter, while scalar() runs the query itself and returns a single
 * value.
 */
#include <cmath>
#include <limits>

#include "platform/db/PreparedStatements.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

namespace {

class QueryTest : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    // A skipped or failed base SetUp may leave no connection, so nothing below may run then.
    if (IsSkipped() || HasFatalFailure()) return;
    const db::Dialect d = conn().dialect();
    // Apart from the key the columns accept NULL, so a test inserts just those it needs. Money,
    // date, timestamp and blob types differ between the databases and come from the dialect.
    conn().exec(QStringLiteral("CREATE TABLE valores (cd INTEGER PRIMARY KEY, ds VARCHAR(100), nr BIGINT, "
                               "vr DOUBLE PRECISION, vl %1, dt %2, dh %3, bl %4, fl INTEGER)")
                    .arg(d.moneyType(), d.dateType(), d.dateTimeType(), d.blobType()));
  }
};

TEST_P(QueryTest, TypedValuesRoundTrip) {
  // The quote, semicolon, comment mark and accents come back unchanged only if the text travels as
  // a bound value and its encoding is kept.
  const QString text = QStringLiteral("Ação 'x'; DROP TABLE valores; -- é");
  // Near the top of the 64-bit range, where a detour through double would show: a double holds
  // every whole number exactly only up to 2 to the power of 53.
  const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 7;
  // As a double this is 0.30000000000000004, and the exact comparison below needs all 17
  // significant digits to survive.
  const double real = 0.1 + 0.2;
  const Currency money = Currency::fromRaw(-1234567890123);  // -123.456.789,0123
  const QDate date(2024, 2, 29);
  const QDateTime stamp(QDate(2024, 3, 10), QTime(23, 59, 58, 123));
  // The length is given because the data begins with a zero byte, where a C string would end.
  // Eight covers the seven written bytes and the closing zero, so there is a zero at both ends.
  const QByteArray blob("\x00\x01\xff zip", 8);
  db::Query ins(conn(), QStringLiteral("INSERT INTO valores (cd, ds, nr, vr, vl, dt, dh, bl, fl) "
                                       "VALUES (:cd, :ds, :nr, :vr, :vl, :dt, :dh, :bl, :fl)"));
  // This name is bound with its colon and the others without; both forms must reach the same
  // parameter.
  ins.bind(QStringLiteral(":cd"), 1)
      .bind(QStringLiteral("ds"), text)
      .bind(QStringLiteral("nr"), big)
      .bind(QStringLiteral("vr"), real)
      .bind(QStringLiteral("vl"), money)
      .bind(QStringLiteral("dt"), date)
      .bind(QStringLiteral("dh"), stamp)
      .bind(QStringLiteral("bl"), blob)
      .bind(QStringLiteral("fl"), true)
      .exec();
  EXPECT_EQ(ins.rowsAffected(), 1);

  // Date and money also serve as conditions: the row is found only if a bound value compares equal
  // to the one stored.
  db::Query q(conn(), QStringLiteral("SELECT * FROM valores WHERE cd = :cd AND dt = :dt AND vl = :vl"));
  q.bind(QStringLiteral("cd"), 1).bind(QStringLiteral("dt"), date).bind(QStringLiteral("vl"), money).exec();
  ASSERT_TRUE(q.next());
  // Asked for in capitals although the column was created as ds: column names are matched without
  // regard to case.
  EXPECT_EQ(q.text(QStringLiteral("DS")), text);
  EXPECT_EQ(q.int64(QStringLiteral("nr")), big);
  EXPECT_EQ(q.real(QStringLiteral("vr")), real);
  EXPECT_EQ(q.currency(QStringLiteral("vl")), money);
  EXPECT_EQ(q.date(QStringLiteral("dt")), date);
  EXPECT_EQ(q.dateTime(QStringLiteral("dh")), stamp);
  EXPECT_EQ(q.dateTime(QStringLiteral("dh")).toString(Qt::ISODateWithMs), QStringLiteral("2024-03-10T23:59:58.123"));
  EXPECT_EQ(q.blob(QStringLiteral("bl")), blob);
  EXPECT_TRUE(q.boolean(QStringLiteral("fl")));
  EXPECT_EQ(q.integer(QStringLiteral("fl")), 1);
  EXPECT_FALSE(q.next());
  // The table still being there with one row shows that the DROP TABLE inside the text was never
  // run as SQL.
  db::Query count(conn(), QStringLiteral("SELECT COUNT(*) AS n FROM valores"));
  EXPECT_EQ(count.scalar().toInt(), 1);
}

TEST_P(QueryTest, CurrencyValuesStayExact) {
  const QList<std::int64_t> raws{0, 1, -1, 5, 99999, 123456789, -987654321, 1000000000000LL, 99999999999999LL};
  int cd = 0;
  for (std::int64_t raw : raws) {
    db::Query ins(conn(), QStringLiteral("INSERT INTO valores (cd, vl) VALUES (:cd, :vl)"));
    ins.bind(QStringLiteral("cd"), ++cd).bind(QStringLiteral("vl"), Currency::fromRaw(raw)).exec();
  }
  db::Query q(conn(), QStringLiteral("SELECT cd, vl FROM valores ORDER BY cd"));
  q.exec();
  // The keys were given in list order, so reading by cd meets the same values in the same order.
  for (std::int64_t raw : raws) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.currency(QStringLiteral("vl")).raw(), raw);
  }
  // Rows 1 to 4 hold 0, 1, -1 and 5, so the raw sum is 5; a total computed by the database must be
  // read back as exactly as a stored value.
  db::Query sum(conn(), QStringLiteral("SELECT SUM(vl) AS total FROM valores WHERE cd <= 4"));
  sum.exec();
  ASSERT_TRUE(sum.next());
  EXPECT_EQ(sum.currency(QStringLiteral("total")).raw(), 5);
}

TEST_P(QueryTest, NullsBindAndReadAsEmpty) {
  db::Query ins(conn(), QStringLiteral("INSERT INTO valores (cd, ds, vl, dt, dh) VALUES (1, :ds, :vl, :dt, :dh)"));
  // Three ways to bind a null: naming its kind, passing an empty optional together with the kind,
  // or passing an invalid date or timestamp.
  ins.bind(QStringLiteral("ds"), db::NullOf::Text)
      .bind(QStringLiteral("vl"), std::optional<Currency>(), db::NullOf::Money)
      .bind(QStringLiteral("dt"), QDate())
      .bind(QStringLiteral("dh"), QDateTime())
      .exec();
  db::Query q(conn(), QStringLiteral("SELECT ds, vl, dt, dh, nr FROM valores"));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.isNull(QStringLiteral("ds")));
  EXPECT_EQ(q.text(QStringLiteral("ds")), QString());
  // A null reads as the empty value of its type, here an amount of zero, so only isNull() tells
  // the two apart.
  EXPECT_EQ(q.currency(QStringLiteral("vl")), Currency());
  EXPECT_FALSE(q.date(QStringLiteral("dt")).isValid());
  EXPECT_FALSE(q.dateTime(QStringLiteral("dh")).isValid());
  EXPECT_EQ(q.integer(QStringLiteral("nr")), 0);
  // A column that is not in the result is an error, unlike a null, so a misspelt name cannot pass
  // for an empty value.
  EXPECT_THROW(q.value(QStringLiteral("sem_coluna")), db::DbError);
}

TEST_P(QueryTest, InListIsMadeOfParameters) {
  for (int cd = 1; cd <= 5; ++cd) {
    db::Query ins(conn(), QStringLiteral("INSERT INTO valores (cd, ds) VALUES (:cd, :ds)"));
    ins.bind(QStringLiteral("cd"), cd).bind(QStringLiteral("ds"), QStringLiteral("n%1").arg(cd)).exec();
  }
  struct Case {
    QVariantList ids;
    int expected;
  };
  // Of 2, 4 and 9 only the first two exist; the empty list finds nothing; of all five, cd > 1
  // drops the first and leaves 4. As :min follows the list, it also shows that later parameters
  // keep their place whatever the list's length.
  const QList<Case> cases{{{2, 4, 9}, 2}, {{}, 0}, {{1, 2, 3, 4, 5}, 4}};
  for (const Case& c : cases) {
    db::Query q(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE cd IN (:ids) AND cd > :min"));
    q.bindList(QStringLiteral("ids"), c.ids).bind(QStringLiteral("min"), 1);
    EXPECT_EQ(q.scalar().toInt(), c.expected) << c.ids.size();
  }
  db::Query money(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE vl IN (:v)"));
  db::Query setMoney(conn(), QStringLiteral("UPDATE valores SET vl = :v WHERE cd = 2"));
  setMoney.bind(QStringLiteral("v"), Currency::fromRaw(12345)).exec();
  // Only row 2 has an amount. In the other rows vl is NULL, which does not equal the zero in the
  // list, so the count is 1.
  money.bindList(QStringLiteral("v"), {QVariant::fromValue(Currency::fromRaw(12345)), QVariant::fromValue(Currency())});
  EXPECT_EQ(money.scalar().toInt(), 1);
  db::Query dates(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE dt IN (:d)"));
  db::Query setDate(conn(), QStringLiteral("UPDATE valores SET dt = :d WHERE cd IN (3, 4)"));
  setDate.bind(QStringLiteral("d"), QDate(2025, 1, 31)).exec();
  dates.bindList(QStringLiteral("d"), {QDate(2025, 1, 31), QDate(2025, 2, 1)});
  EXPECT_EQ(dates.scalar().toInt(), 2);
  // a text value never becomes SQL
  db::Query t(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE ds IN (:ds)"));
  // Pasted between quotes, the first text would close the list and add a condition of its own. As
  // a bound value it is merely a name that no row has, and only n3 is counted.
  t.bindList(QStringLiteral("ds"), {QStringLiteral("n1') OR ('1'='1"), QStringLiteral("n3")});
  EXPECT_EQ(t.scalar().toInt(), 1);
}

TEST_P(QueryTest, MissingParameterAndBadSqlThrow) {
  // No value is bound to :cd. This must throw, because running it with a null would simply find no
  // row and hide the mistake.
  db::Query q(conn(), QStringLiteral("SELECT cd FROM valores WHERE cd = :cd"));
  EXPECT_THROW(q.exec(), db::DbError);
  db::Query bad(conn(), QStringLiteral("SELEKT :x"));
  bad.bind(QStringLiteral("x"), 1);
  EXPECT_THROW(bad.exec(), db::DbError);
}

TEST_P(QueryTest, IdentityIsReadBack) {
  conn().exec(QStringLiteral("CREATE TABLE evento (cdEvento %1, ds VARCHAR(20))").arg(conn().dialect().autoIdColumn()));
  std::int64_t last = 0;
  for (int i = 0; i < 3; ++i) {
    db::Query ins(conn(), QStringLiteral("INSERT INTO evento (ds) VALUES (:ds)"));
    ins.bind(QStringLiteral("ds"), QStringLiteral("e%1").arg(i));
    // Runs the insert and returns the generated key, so there is no exec() here. Reading ds back
    // by that id proves that it belongs to this row and is not just a growing number.
    const std::int64_t id = ins.insertReturningId(QStringLiteral("cdEvento"));
    EXPECT_GT(id, last);
    last = id;
    db::Query back(conn(), QStringLiteral("SELECT ds FROM evento WHERE cdEvento = :id"));
    back.bind(QStringLiteral("id"), id);
    EXPECT_EQ(back.scalar().toString(), QStringLiteral("e%1").arg(i));
  }
}

TEST_P(QueryTest, CaseInsensitiveMatchFoldsAccentedLetters) {
  const QStringList names{QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("josé souza"), QStringLiteral("Jose Lima"),
                          QStringLiteral("AÇÃO MÓVEIS")};
  int cd = 0;
  for (const QString& n : names) {
    db::Query ins(conn(), QStringLiteral("INSERT INTO valores (cd, ds) VALUES (:cd, :ds)"));
    ins.bind(QStringLiteral("cd"), ++cd).bind(QStringLiteral("ds"), n).exec();
  }
  const db::Dialect d = conn().dialect();
  struct Case {
    QString pattern;
    int count;
  };
  // Case is folded but accents are kept: josé finds rows 1 and 2 in either case, jose finds only
  // Jose Lima. SQLite's own LIKE folds ASCII letters only and would miss É against é.
  for (const Case& c : QList<Case>{{QStringLiteral("%josé%"), 2}, {QStringLiteral("%JOSÉ%"), 2},
                                   {QStringLiteral("jose%"), 1}, {QStringLiteral("%ação%"), 1}}) {
    db::Query q(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE ") +
                            d.likeInsensitive(QStringLiteral("ds"), QStringLiteral(":p")));
    q.bind(QStringLiteral("p"), c.pattern);
    EXPECT_EQ(q.scalar().toInt(), c.count) << c.pattern.toStdString();
  }
  db::Query eq(conn(), QStringLiteral("SELECT cd FROM valores WHERE ") +
                           d.equalsInsensitive(QStringLiteral("ds"), QStringLiteral(":p")));
  eq.bind(QStringLiteral("p"), QStringLiteral("ação móveis"));
  EXPECT_EQ(eq.scalar().toInt(), 4);
  // SQLite's built-in upper() leaves accented letters alone, so this holds there only with a
  // Unicode-aware function in its place.
  db::Query up(conn(), QStringLiteral("SELECT upper(:t) AS u"));
  up.bind(QStringLiteral("t"), QStringLiteral("ção é"));
  EXPECT_EQ(up.scalar().toString(), QStringLiteral("ÇÃO É"));
  db::Query ascii(conn(), QStringLiteral("SELECT lower(:t) || '|' || upper(:t) AS u"));
  // The signs @, [, ` and { stand right before and after A-Z and a-z in ASCII, so a range check
  // that is off by one would change them.
  ascii.bind(QStringLiteral("t"), QStringLiteral("@Jose AZ[`az{ 42"));
  EXPECT_EQ(ascii.scalar().toString(), QStringLiteral("@jose az[`az{ 42|@JOSE AZ[`AZ{ 42"));
  // plain LIKE stays case-sensitive on both
  db::Query like(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE ds LIKE :p"));
  // The stored name is Jose Lima with a capital J, so 0 needs a case-sensitive match, which is not
  // SQLite's default for LIKE.
  like.bind(QStringLiteral("p"), QStringLiteral("jose%"));
  EXPECT_EQ(like.scalar().toInt(), 0);
}

// A statement run again takes new values without being prepared again; another text, list size or a
// text that failed to prepare is prepared anew. Reads and writes in between stay right.
TEST_P(QueryTest, StatementRunAgainIsPreparedOnce) {
  db::Query ins(conn(), QStringLiteral("INSERT INTO valores (cd, ds, vl) VALUES (:cd, :ds, :vl)"));
  db::Query ler(conn(), QStringLiteral("SELECT ds FROM valores WHERE cd = :cd"));
  // The counter is a running total, so only the difference from this starting value means
  // anything.
  const int antes = db::statementsPrepared();
  for (int cd = 1; cd <= 20; ++cd) {
    ins.bind(QStringLiteral("cd"), cd).bind(QStringLiteral("ds"), QStringLiteral("n%1").arg(cd));
    ins.bind(QStringLiteral("vl"), Currency::fromRaw(cd * 100)).exec();
    ler.bind(QStringLiteral("cd"), cd);
    EXPECT_EQ(ler.scalar().toString(), QStringLiteral("n%1").arg(cd));
  }
  // Twenty rounds of one insert and one read, yet one preparation for each of the two texts.
  EXPECT_EQ(db::statementsPrepared() - antes, 2);
  ler.bind(QStringLiteral("cd"), 7).exec();  // read part-way, then run again
  ler.bind(QStringLiteral("cd"), 8).exec();
  ASSERT_TRUE(ler.next());
  EXPECT_EQ(ler.text(QStringLiteral("ds")), QStringLiteral("n8"));
  ler.finish();
  db::Query lista(conn(), QStringLiteral("SELECT COUNT(*) FROM valores WHERE cd IN (:ids)"));
  lista.bindList(QStringLiteral("ids"), {1, 2});
  EXPECT_EQ(lista.scalar().toInt(), 2);
  lista.bindList(QStringLiteral("ids"), {3, 4, 5});
  EXPECT_EQ(lista.scalar().toInt(), 3);
  lista.bindList(QStringLiteral("ids"), {6, 7, 99});
  EXPECT_EQ(lista.scalar().toInt(), 2);
  // Two from before plus two for the list query: once for two ids and once for three. The second
  // list of three fits the text already prepared, and running ler again added none.
  EXPECT_EQ(db::statementsPrepared() - antes, 4);
  db::Query falta(conn(), QStringLiteral("SELECT COUNT(*) FROM criada_depois WHERE cd = :cd"));
  falta.bind(QStringLiteral("cd"), 1);
  // The table does not exist yet. The failure must not stick to the query: after the CREATE TABLE
  // the same object runs, with its value still bound, and counts 0 rows.
  EXPECT_THROW(falta.exec(), db::DbError);
  conn().exec(QStringLiteral("CREATE TABLE criada_depois (cd INTEGER)"));
  EXPECT_EQ(falta.scalar().toInt(), 0);
}

}  // namespace

QUELVAR_BOTH_DATABASES(QueryTest);
