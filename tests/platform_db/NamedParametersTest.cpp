/*
 * Tests db::detail::toPositional, which replaces :name parameters by question marks and returns
 * the names in the order of the marks. It works on text alone, so no database is needed. The
 * second test also passes sizes for list parameters.
 */
#include <gtest/gtest.h>

#include "platform/db/NamedParameters.h"

using db::detail::toPositional;

TEST(NamedParameters, ReplacesNamesOutsideQuotesCommentsAndCasts) {
  struct Case {
    QString in, sql;
    QStringList names;
  };
  // Names come back in lower case, one for each mark, so :v used twice is listed twice. Colons in
  // strings, quoted identifiers, comments and :: casts must pass unchanged; in the third case the
  // doubled quote does not end the string, and the line comment ends at the newline.
  const QList<Case> cases{
      {QStringLiteral("select * from t where a = :cdSistema and b = :B"),
       QStringLiteral("select * from t where a = ? and b = ?"), {QStringLiteral("cdsistema"), QStringLiteral("b")}},
      {QStringLiteral("select ':x', \":y\", x::text from t where z = :z"),
       QStringLiteral("select ':x', \":y\", x::text from t where z = ?"), {QStringLiteral("z")}},
      {QStringLiteral("select 'it''s :a' -- :b\n, :c /* :d */"), QStringLiteral("select 'it''s :a' -- :b\n, ? /* :d */"),
       {QStringLiteral("c")}},
      {QStringLiteral("update t set a = :v where b = :v"), QStringLiteral("update t set a = ? where b = ?"),
       {QStringLiteral("v"), QStringLiteral("v")}},
      {QStringLiteral("select '10:30'"), QStringLiteral("select '10:30'"), {}},
  };
  for (const Case& c : cases) {
    const auto p = toPositional(c.in);
    EXPECT_EQ(p.sql, c.sql) << c.in.toStdString();
    EXPECT_EQ(p.names, c.names) << c.in.toStdString();
  }
}

TEST(NamedParameters, ListsBecomeParametersOrNull) {
  const auto p = toPositional(QStringLiteral("select 1 where a in (:ids) and b = :b"), {{QStringLiteral("ids"), 3}});
  EXPECT_EQ(p.sql, QStringLiteral("select 1 where a in (?, ?, ?) and b = ?"));
  EXPECT_EQ(p.names, (QStringList{QStringLiteral("ids#0"), QStringLiteral("ids#1"), QStringLiteral("ids#2"),
                                  QStringLiteral("b")}));
  // An empty pair of brackets after IN is not valid in PostgreSQL. IN (NULL) is true for no row,
  // and it leaves no name because there is nothing to bind.
  const auto e = toPositional(QStringLiteral("select 1 where a in (:ids)"), {{QStringLiteral("ids"), 0}});
  EXPECT_EQ(e.sql, QStringLiteral("select 1 where a in (NULL)"));
  EXPECT_TRUE(e.names.isEmpty());
}
