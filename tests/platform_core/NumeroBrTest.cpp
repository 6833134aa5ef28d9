/*
 * Checks number formatting by decimals and by mask, and the reading of pt-BR numbers. Masks are
 * written with a comma for thousands and a point for decimals, but the text comes out with those
 * marks swapped. Small tables fix the individual rules, and a digest over many masks and values
 * guards the mask formatter's whole output against change.
 */
#include <gtest/gtest.h>

#include "platform/core/NumeroBr.h"

#include <QCryptographicHash>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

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

// A 0 forces a digit and a # shows one only if needed, so "#" gives nothing for zero; extra
// integer digits are never cut, as "00" with 123 shows. Semicolons part the positive, negative and
// zero forms. The negative form supplies its own sign: -5 under (0.00) gives (5,00). Quoted text
// is copied as it is.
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
  // A dot is accepted only as a thousands separator, so "1.5" is not read as one and a half.
  EXPECT_FALSE(lerNumeroBr(QStringLiteral("1.5")));
  EXPECT_FALSE(lerNumeroBr(QStringLiteral("1,5x")));
  EXPECT_FALSE(lerNumeroBr(QString()));
  // The form with a second argument returns that value for unreadable text instead of an empty
  // optional.
  EXPECT_DOUBLE_EQ(lerNumeroBr(QStringLiteral("abc"), 7.0), 7.0);
  // Normalizing yields plain text: the plus sign and the dots go, and the comma becomes a point.
  EXPECT_EQ(*normalizarNumeroBr(QStringLiteral("+1.000,25")), QStringLiteral("1000.25"));
}

// Every mask across many values, in both orders (each mask kept per thread comes and goes): the texts, digested,
// are those the formatter gave when it read each mask anew for every value.
TEST(NumeroBr, MasksGiveTheSameTextsAsTheFormatterThatReadEachMaskPerValue) {
  const char *const mascaras[] = {
      "", ",0.00", ",0.000", ",0.0000", "0", "00", "000,000,000", "000", ",0", "-,0.00", "+,0.00", ",0.00##",
      "#,##0.00", "#,###,###,###,##0.00", "#00%", "0.##", "#", "#.##", "0.###", "R$ #,##0.00", "0.000 'kg'",
      "0.00;(0.00)", "0.00;-0.00;'zero'", ";", "0.00;;'nada'", "\"a;b\" 0", "000000", "R$ ,0.00", "0.0000000000000000000000",
      "00000000000000000000000000000,0.00", "'x'#'y'", "0.00 ¤", "#,##0.00;;", "0,000.0#",
  };
  std::vector<double> valores = {0.0, -0.0, 0.5, -0.5, 0.05, 0.005, 0.0005, 1.005, 2.675, 999.995, 999.9995, -999.995,
                                 1234.5, 1234.565, -1234567.891, 9.99999999999995e14, 1e15, -1e15, 1e20, 1e-20, 123456789.0,
                                 DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 0.045, 0.0449999,
                                 INFINITY, -INFINITY, NAN};
  // Each value has a 5 in its fourth decimal, such as -19.9995, a tie when three are shown.
  for (int i = -20000; i <= 20000; i += 37) valores.push_back(i / 1000.0 + 0.0005);
  // The engine's sequence is fixed by the standard; the values are made from it by plain arithmetic only.
  std::mt19937_64 sorteio(70);
  // 51 powers, from 1e-25 to about 1e25, built by multiplication because pow may differ in the
  // last bit between math libraries.
  std::vector<double> potencias{1e-25};
  while (potencias.size() < 51) potencias.push_back(potencias.back() * 10);
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = sorteio();
    // The low part gives a number from -10 to 10 and the upper 32 bits pick its power of ten.
    valores.push_back((static_cast<double>(bits % 20000001) - 1e7) / 1e6 * potencias[(bits >> 32) % potencias.size()]);
  }
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t bits = sorteio();
    double v;
    // Any bit pattern may come up here, including NaNs, infinities and subnormals.
    std::memcpy(&v, &bits, sizeof v);
    valores.push_back(v);
  }
  for (int i = 0; i < 1500; ++i)  // money and quantities
    valores.push_back(static_cast<double>(static_cast<std::int64_t>(sorteio() % 200000001) - 100000000) / 1e4);
  std::vector<QString> textos;
  for (const char *m : mascaras) textos.push_back(QString::fromUtf8(m));
  textos.push_back(QString());
  QCryptographicHash resumo(QCryptographicHash::Sha256);
  // The line break marks where each text ends; without it "1" and "23" would digest like "12" and
  // "3".
  const auto somar = [&](const QString &t) { resumo.addData(t.toUtf8().append('\n')); };
  // Here the mask changes on each call; the second pass stays on one mask for every fifth value.
  for (double v : valores)
    for (const QString &m : textos) somar(formatarMascara(m, v));
  for (const QString &m : textos)
    for (size_t i = 0; i < valores.size(); i += 5) somar(formatarMascara(m, valores[i]));
  // The digest covers order as well as content, so adding, removing or moving a mask or value
  // changes it even when the formatter has not changed.
  EXPECT_EQ(resumo.result().toHex().toStdString(), "36bc2bedbb33feda73203d9568996b3a222a1eea366e8815ad74348720c05112");
}

} // namespace
