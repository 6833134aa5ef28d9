/*
 * Pins down a fixed-point amount whose raw 64-bit integer counts ten-thousandths. Most checks go
 * through that raw value, so one unit of error shows. Doubles, products and parsed text are
 * rounded to the nearest raw unit with ties to even, while text shown with fewer decimals rounds
 * halves away from zero. Arithmetic and conversion from double report failure by throwing; the
 * text readers return an empty optional instead.
 */
#include <gtest/gtest.h>

#include "platform/core/Currency.h"

#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

struct DoubleCase {
  double value;
  std::int64_t raw;
};

// The value is scaled by 10,000 and then rounded: 1234.56789 becomes 12345678.9 and so 12345679.
// Negative values mirror the positive ones.
TEST(Currency, FromDoubleRoundsToNearestWithTiesToEven) {
  const DoubleCase cases[] = {
      {0.0, 0},
      {1.0, 10000},
      {-1.0, -10000},
      {0.1, 1000},
      {2.675, 26750},
      {1234.56789, 12345679},
      {0.00004, 0},
      {0.00006, 1},
      {0.03125, 312},   // 312.5 ten-thousandths: tie goes to the even 312
      {0.09375, 938},   // 937.5: tie goes to the even 938
      {-0.03125, -312},
      {-0.09375, -938},
      {1.0 / 3.0, 3333},
      {-2.0 / 3.0, -6667},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;
  }
}

TEST(Currency, FromDoubleRejectsWhatItCannotHold) {
  EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
  EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
  // 1e16 would need raw 1e20, above the 64-bit limit of about 9.22e18; 9.2e14 needs 9.2e18 and
  // still fits.
  EXPECT_THROW(Currency::fromDouble(1e16), std::overflow_error);
  EXPECT_NO_THROW(Currency::fromDouble(9.2e14));
}

TEST(Currency, ToDouble) {
  EXPECT_DOUBLE_EQ(Currency::fromRaw(12345).toDouble(), 1.2345);
  EXPECT_DOUBLE_EQ(Currency::fromRaw(-1).toDouble(), -0.0001);
  EXPECT_EQ(Currency::fromDouble(Currency::fromRaw(26750).toDouble()).raw(), 26750);
}

TEST(Currency, Arithmetic) {
  const Currency a = Currency::fromRaw(15000); // 1,5
  const Currency b = Currency::fromRaw(2500);  // 0,25
  EXPECT_EQ((a + b).raw(), 17500);
  EXPECT_EQ((a - b).raw(), 12500);
  EXPECT_EQ((-a).raw(), -15000);
  // Both factors carry the scale, so one 10,000 is divided out: 15000 x 2500 / 10000 = 3750.
  // Division multiplies by it instead: 15000 x 10000 / 2500 = 60000.
  EXPECT_EQ((a * b).raw(), 3750);
  EXPECT_EQ((a / b).raw(), 60000);
  EXPECT_EQ((a * std::int64_t{3}).raw(), 45000);
  EXPECT_EQ((Currency::fromInt(10) * 0.015).raw(), 1500);
  // 0,0001 x 0,5 = 0,00005: tie to the even 0; 0,0003 x 0,5 = 0,00015: tie to the even 0,0002
  EXPECT_EQ((Currency::fromRaw(1) * Currency::fromRaw(5000)).raw(), 0);
  EXPECT_EQ((Currency::fromRaw(3) * Currency::fromRaw(5000)).raw(), 2);
  EXPECT_EQ((Currency::fromInt(1) / Currency::fromInt(3)).raw(), 3333);
  // A default Currency is zero, and dividing by it raises its own kind of error, apart from
  // overflow.
  EXPECT_THROW(a / Currency(), std::domain_error);
  EXPECT_THROW(Currency::fromRaw(std::numeric_limits<std::int64_t>::max()) + Currency::fromRaw(1),
               std::overflow_error);
  // The minimum has no positive counterpart in 64 bits, so even a negation can overflow.
  EXPECT_THROW(-Currency::fromRaw(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
}

// The stream form uses a point and shows all four decimals, unlike the pt-BR text.
TEST(Currency, Streams) {
  std::ostringstream os;
  os << Currency::fromRaw(-12345);
  EXPECT_EQ(os.str(), "-1.2345");
}

TEST(Currency, Comparison) {
  EXPECT_LT(Currency::fromRaw(-1), Currency());
  EXPECT_EQ(Currency::fromInt(2), Currency::fromRaw(20000));
  EXPECT_GT(Currency::fromDouble(0.0002), Currency::fromDouble(0.0001));
  EXPECT_NE(Currency::fromRaw(1), Currency());
}

struct TextCase {
  std::int64_t raw;
  int decimals;
  const char *ptBr;
  const char *xml;
};

// Rounding must carry through the digits: raw 999999 is 99.9999 and at one decimal shows 100,0. A
// value that rounds to zero loses its sign.
TEST(Currency, ToText) {
  const TextCase cases[] = {
      {12345600, 2, "1.234,56", "1234.56"},
      {12345650, 2, "1.234,57", "1234.57"}, // half away from zero when shown
      {-12345650, 2, "-1.234,57", "-1234.57"},
      {0, 2, "0,00", "0.00"},
      {-40, 2, "0,00", "0.00"},           // no "-0,00"
      {10000000000000, 0, "1.000.000.000", "1000000000"},
      {12345, 4, "1,2345", "1.2345"},
      {5000, 0, "1", "1"},
      {999999, 1, "100,0", "100.0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Currency::fromRaw(c.raw).toString(c.decimals), QString::fromUtf8(c.ptBr)) << c.raw;
    EXPECT_EQ(Currency::fromRaw(c.raw).toXml(c.decimals), QString::fromUtf8(c.xml)) << c.raw;
  }
  EXPECT_EQ(Currency::fromRaw(12345600).toString(2, false), QStringLiteral("1234,56"));
  // The magnitude of the minimum does not fit a signed 64-bit integer, so this catches a formatter
  // that simply negates it.
  EXPECT_EQ(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()).toString(4),
            QStringLiteral("-922.337.203.685.477,5808"));
}

// raw is compared only when ok is true; the zeros in refused cases are filler.
struct ParseCase {
  const char *text;
  bool ok;
  std::int64_t raw;
};

// Dots must separate groups of three, so "1.23" is refused; a comma needs digits after it but not
// before. Outer blanks are accepted, inner ones are not. Digits past the fourth decimal round to
// even on a tie: 0,00015 is 1.5 units and gives 2. Too many digits give no value.
TEST(Currency, FromPtBrText) {
  const ParseCase cases[] = {
      {"1.234,56", true, 12345600}, {"1234,56", true, 12345600}, {" -0,5 ", true, -5000},
      {"+3", true, 30000},          {",25", true, 2500},          {"1.000.000", true, 10000000000},
      {"0,00005", true, 0},         {"0,00015", true, 2},         {"0,000051", true, 1},
      {"", false, 0},               {"-", false, 0},              {"1,", false, 0},
      {"1.23", false, 0},           {"12.3456,1", false, 0},      {"1,2,3", false, 0},
      {"abc", false, 0},            {"1 234", false, 0},          {"1.234.5", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto &c : cases) {
    const auto v = Currency::fromString(QString::fromUtf8(c.text));
    // ASSERT leaves the test here on a mismatch, so the optional is not dereferenced when empty.
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v->raw(), c.raw) << c.text;
  }
}

// Here the point is the decimal mark and there is no grouping, so "1.234.56" is refused.
TEST(Currency, FromXmlText) {
  const ParseCase cases[] = {
      {"1234.56", true, 12345600}, {"-0.01", true, -100}, {"10", true, 100000},
      {"1,5", false, 0},           {"1.234.56", false, 0}, {"", false, 0},
  };
  for (const auto &c : cases) {
    const auto v = Currency::fromXml(QString::fromUtf8(c.text));
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v->raw(), c.raw) << c.text;
  }
}

// Four decimals show the raw value whole, so nothing is lost on the way out and back, even at both
// ends of the range.
TEST(Currency, TextRoundTrip) {
  for (std::int64_t raw : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{123456789012},
                           std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    const Currency c = Currency::fromRaw(raw);
    EXPECT_EQ(Currency::fromString(c.toString(4))->raw(), raw);
    EXPECT_EQ(Currency::fromXml(c.toXml(4))->raw(), raw);
  }
}

} // namespace
