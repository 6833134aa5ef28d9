/*
 * Checks that dates and times are written in fixed-width Brazilian form and read back more
 * leniently, with an empty optional for text that is refused.
 */
#include <gtest/gtest.h>

#include "platform/core/DataBr.h"

namespace {

TEST(DataBr, Formats) {
  EXPECT_EQ(formatarData(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
  EXPECT_EQ(formatarData(QDate()), QString());
  EXPECT_EQ(formatarHora(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
  EXPECT_EQ(formatarDataHora(QDateTime(QDate(1999, 1, 1), QTime(23, 0), Qt::UTC)),
            QStringLiteral("01/01/1999 23:00:00"));
}

TEST(DataBr, Parses) {
  EXPECT_EQ(*lerData(QStringLiteral("5/3/2026")), QDate(2026, 3, 5));
  // Two-digit years get their century on reading: 24 becomes 2024 and 99 becomes 1999. Three
  // digits are refused, as are days the month lacks.
  EXPECT_EQ(*lerData(QStringLiteral(" 29/02/24 ")), QDate(2024, 2, 29));
  EXPECT_EQ(*lerData(QStringLiteral("01/01/99")), QDate(1999, 1, 1));
  for (const char *ruim : {"31/02/2026", "2026-03-05", "05/03", "aa/03/2026", "05/03/202", "", "5/3/2026x"}) {
    EXPECT_FALSE(lerData(QString::fromUtf8(ruim))) << ruim;
  }
  EXPECT_EQ(*lerHora(QStringLiteral("8:05")), QTime(8, 5));
  EXPECT_FALSE(lerHora(QStringLiteral("24:00")));
  const auto dh = lerDataHora(QStringLiteral("16/12/2026 18:30:05"));
  ASSERT_TRUE(dh);
  EXPECT_EQ(dh->date(), QDate(2026, 12, 16));
  EXPECT_EQ(dh->time(), QTime(18, 30, 5));
  // A missing time means midnight, but an unreadable one refuses the whole text.
  EXPECT_EQ(lerDataHora(QStringLiteral("16/12/2026"))->time(), QTime(0, 0));
  EXPECT_FALSE(lerDataHora(QStringLiteral("16/12/2026 xx")));
}

} // namespace
