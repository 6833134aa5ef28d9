#include <gtest/gtest.h>

#include "platform/core/NumeroBr.h"

#include <cmath>

namespace {

TEST(NumeroBr, FormatsWithDecimalCommaAndHalfAwayFromZero) {
  struct Caso {
    double valor;
    int decimais;
    bool milhares;
    const char *esperado;
  } casos[] = {
      {1234.5, 2, true, "1.234,50"},   {1234.565, 2, true, "1.234,57"}, {2.675, 2, true, "2,68"},
      {-0.001, 2, true, "0,00"},       {-1234567.891, 1, true, "-1.234.567,9"},
      {0.5, 0, true, "1"},             {-0.5, 0, true, "-1"},           {999.999, 2, false, "1000,00"},
      {1e20, 0, true, "100.000.000.000.000.000.000"}, {0.0, 3, true, "0,000"},
  };
  for (const auto &c : casos) {
    EXPECT_EQ(formatarNumeroBr(c.valor, c.decimais, c.milhares), QString::fromUtf8(c.esperado)) << c.valor;
  }
  EXPECT_EQ(formatarNumeroBr(NAN, 2), QStringLiteral("NAN"));
}

TEST(NumeroBr, Masks) {
  struct Caso {
    const char *mascara;
    double valor;
    const char *esperado;
  } casos[] = {
      {"00", 7, "07"},                 {"00", 123, "123"},             {"00", -3, "-03"},
      {"#,##0.00", 1234.5, "1.234,50"}, {"#,##0.00", 0, "0,00"},       {"0.##", 1.5, "1,5"},
      {"0.##", 2, "2"},                {"#", 0, ""},                   {"R$ #,##0.00", 10, "R$ 10,00"},
      {"0.000 'kg'", 1.2345, "1,235 kg"}, {"0.00;(0.00)", -5, "(5,00)"}, {"0.00;-0.00;'zero'", 0, "zero"},
      {"000000", 42, "000042"},        {",0.00", 1234.5, "1.234,50"},  {",0.000", -1234567.5, "-1.234.567,500"},
      {"R$ ,0.00", 1234.5, "R$ 1.234,50"}, {",0", 1234, "1.234"},
  };
  for (const auto &c : casos) {
    EXPECT_EQ(formatarMascara(QString::fromUtf8(c.mascara), c.valor), QString::fromUtf8(c.esperado)) << c.mascara;
  }
}

TEST(NumeroBr, Parses) {
  EXPECT_DOUBLE_EQ(*lerNumeroBr(QStringLiteral("1.234,56")), 1234.56);
  EXPECT_DOUBLE_EQ(*lerNumeroBr(QStringLiteral(" -0,5")), -0.5);
  EXPECT_DOUBLE_EQ(*lerNumeroBr(QStringLiteral("12")), 12.0);
  EXPECT_FALSE(lerNumeroBr(QStringLiteral("1.5")));
  EXPECT_FALSE(lerNumeroBr(QStringLiteral("1,5x")));
  EXPECT_FALSE(lerNumeroBr(QString()));
  EXPECT_DOUBLE_EQ(lerNumeroBr(QStringLiteral("abc"), 7.0), 7.0);
  EXPECT_EQ(*normalizarNumeroBr(QStringLiteral("+1.000,25")), QStringLiteral("1000.25"));
}

} // namespace
