/*
 * Checks a year's national holiday list and the business-day test. The list is compared by
 * position with known dates for two years, and its entries are then passed to EhFeriado, so list
 * and look-up must agree.
 */
#include <gtest/gtest.h>

#include "payment/model/Calendario.h"

namespace {

using namespace calendario;

struct CasoFeriados {
  int ano;
  QDate sexta, carnavalSegunda, carnavalTerca, corpus;
};

class Feriados : public ::testing::TestWithParam<CasoFeriados> {};

TEST_P(Feriados, MovableFeastsFollowEaster) {
  const CasoFeriados& c = GetParam();
  const QList<QDate> f = FeriadosNacionais(c.ano);
  ASSERT_EQ(f.size(), 12);
  EXPECT_EQ(f[0], QDate(c.ano, 1, 1));
  EXPECT_EQ(f[7], QDate(c.ano, 12, 25));
  // The movable days start at index 8, and Carnival Tuesday stands ahead of Monday although it is
  // the later day.
  EXPECT_EQ(f[8], c.sexta);
  EXPECT_EQ(f[9], c.carnavalTerca);
  EXPECT_EQ(f[10], c.carnavalSegunda);
  EXPECT_EQ(f[11], c.corpus);
  for (const QDate& d : f) EXPECT_TRUE(EhFeriado(d)) << d.toString().toStdString();
}

// Easter 2024 is 31 March: Good Friday falls 2 days before it, Carnival Monday 48 and Tuesday 47
// days before, Corpus Christi 60 days after.
INSTANTIATE_TEST_SUITE_P(Anos, Feriados,
                         ::testing::Values(CasoFeriados{2024, {2024, 3, 29}, {2024, 2, 12}, {2024, 2, 13}, {2024, 5, 30}},
                                           CasoFeriados{2025, {2025, 4, 18}, {2025, 3, 3}, {2025, 3, 4}, {2025, 6, 19}}));

TEST(EhDiaUtil, WeekendsAndHolidaysAreNotBusinessDays) {
  EXPECT_FALSE(EhDiaUtil(QDate(2024, 9, 7)));   // Saturday and a holiday
  EXPECT_TRUE(EhDiaUtil(QDate(2024, 4, 1)));    // Monday after Easter
  EXPECT_FALSE(EhDiaUtil(QDate(2024, 3, 31)));  // Sunday
  EXPECT_FALSE(EhDiaUtil(QDate(2024, 11, 15))); // Friday, a holiday
  EXPECT_TRUE(EhDiaUtil(QDate(2024, 11, 14)));
  // An invalid date is no business day.
  EXPECT_FALSE(EhDiaUtil(QDate()));
}

}  // namespace
