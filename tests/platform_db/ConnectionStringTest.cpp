/*
 * Parses connection strings into driver, server, port, database, user and password, and writes
 * them back. Text from toString must parse to an equal object whatever the values contain, so
 * quoting on the way out has to match unquoting on the way in. Text that cannot be read ends in
 * DbError.
 */
#include <gtest/gtest.h>

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

using db::ConnectionString;
using db::Driver;

TEST(ConnectionString, ParsesBothForms) {
  const auto s = ConnectionString::parse(QStringLiteral("Driver=SQLite;Database=/path/quelvar.db"));
  EXPECT_EQ(s.driver(), Driver::SQLite);
  EXPECT_EQ(s.database(), QStringLiteral("/path/quelvar.db"));

  // Key names ignore case, blanks around keys and values are dropped, and a semicolon at the end
  // is allowed.
  const auto p = ConnectionString::parse(
      QStringLiteral(" driver = PostgreSQL ; Server=host;Port=5433;Database=x;user id=u;Password=p;"));
  EXPECT_EQ(p.driver(), Driver::PostgreSQL);
  EXPECT_EQ(p.server(), QStringLiteral("host"));
  EXPECT_EQ(p.port(), 5433);
  EXPECT_EQ(p.database(), QStringLiteral("x"));
  EXPECT_EQ(p.user(), QStringLiteral("u"));
  EXPECT_EQ(p.password(), QStringLiteral("p"));
}

TEST(ConnectionString, QuotedValuesKeepSeparatorsAndBlanks) {
  // Without the C++ escapes the password is written as "a;b=""c"" " with a blank before the last
  // quote. A doubled quote inside quotes stands for one, and the separators and that blank belong
  // to the value. Single quotes follow the same rule.
  const auto p = ConnectionString::parse(
      QStringLiteral("Driver=PostgreSQL;Password=\"a;b=\"\"c\"\" \";User ID='o''brien';Database=d"));
  EXPECT_EQ(p.password(), QStringLiteral("a;b=\"c\" "));
  EXPECT_EQ(p.user(), QStringLiteral("o'brien"));
  EXPECT_EQ(p.database(), QStringLiteral("d"));
}

TEST(ConnectionString, RoundTripsAnyValue) {
  // Each value would be misread somewhere if written bare, apart from the plain ones: a semicolon
  // ends a field, and outer blanks would be trimmed. The null string comes back as an empty one,
  // which compares equal.
  const QStringList values{QStringLiteral("plain"), QStringLiteral("semi;colon"), QStringLiteral("q\"uote"),
                           QStringLiteral("ap'os"), QStringLiteral(" blanks "), QStringLiteral("a=b"),
                           QStringLiteral("ção/é"), QString()};
  for (const QString& v : values) {
    const auto cs = ConnectionString::postgres(QStringLiteral("h"), 5432, QStringLiteral("d"), v, v);
    const auto back = ConnectionString::parse(cs.toString());
    EXPECT_EQ(back.password(), v) << cs.toString().toStdString();
    EXPECT_EQ(back.user(), v);
    EXPECT_EQ(back, cs);
  }
  // A value with nothing special in it is written without quotes.
  EXPECT_EQ(ConnectionString::sqlite(QStringLiteral("/a/b.db")).toString(),
            QStringLiteral("Driver=SQLite;Database=/a/b.db"));
}

TEST(ConnectionString, RejectsMalformedText) {
  // In order: empty text, no driver, an unknown driver, an unclosed quote, text after a closing
  // quote, a key without a value, a port that is not a number, a port above 65535, and an OLE DB
  // string, which names a provider but no driver.
  const QStringList bad{QStringLiteral(""),
                        QStringLiteral("Database=x"),
                        QStringLiteral("Driver=Oracle;Database=x"),
                        QStringLiteral("Driver=SQLite;Database=\"x"),
                        QStringLiteral("Driver=SQLite;Database=\"x\"y"),
                        QStringLiteral("Driver=SQLite;Database"),
                        QStringLiteral("Driver=PostgreSQL;Port=abc"),
                        QStringLiteral("Driver=PostgreSQL;Port=70000"),
                        QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=;"
                                       "Initial Catalog=;Data Source=")};
  for (const QString& t : bad) EXPECT_THROW(ConnectionString::parse(t), db::DbError) << t.toStdString();
}
