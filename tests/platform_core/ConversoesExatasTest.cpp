// The integer and double paths of Currency's conversions and of the real roundings against the
// extended-precision code they replaced, kept here as it was, on millions of values.
#include <gtest/gtest.h>

#include "platform/core/Arredondamento.h"
#include "platform/core/Currency.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The rounded amount is formed in 128 bits, so it can pass the 64-bit range and be caught by a
// comparison instead of overflowing first.
__extension__ typedef __int128 Int128;

namespace antigo {

// Rounds in the current mode, by default to nearest with ties to even. The range test comes before
// llrint because its result is unspecified for a value that does not fit; NaN and infinities are
// turned away first.
std::int64_t arredondarLongDouble(long double v) {
  if (!std::isfinite(v)) throw std::overflow_error("estouro");
  const long double r = std::rintl(v);
  if (r < -9223372036854775808.0L || r > 9223372036854775807.0L) throw std::overflow_error("estouro");
  return static_cast<std::int64_t>(std::llrint(r));
}

std::int64_t fromDouble(double value) { return arredondarLongDouble(static_cast<long double>(value) * 10000.0L); }

double toDouble(std::int64_t raw) { return static_cast<double>(static_cast<long double>(raw) / 10000.0L); }

// Rounds half away from zero in integers alone. Raw 12345650 at 2 decimals has unit 100, quotient
// 123456 and remainder 50; twice 50 reaches 100, so the quotient becomes 123457 and the result
// 12345700. At 4 decimals the unit is 1 and nothing changes.
std::int64_t arredondado(std::int64_t raw, int decimals) {
  constexpr std::int64_t pot10[] = {1, 10, 100, 1000, 10000};
  decimals = decimals < 0 ? 0 : (decimals > 4 ? 4 : decimals);
  const std::int64_t unidade = pot10[4 - decimals];
  if (unidade == 1) return raw;
  Int128 q = raw / unidade;
  const Int128 r = raw % unidade;
  const Int128 ar = r < 0 ? -r : r;
  if (2 * ar >= unidade) q += (raw < 0 ? -1 : 1);
  const Int128 v = q * unidade;
  // Only rounding away from zero can get here: the largest raw, ending in 5807, goes up at 0
  // decimals to 9223372036854780000, which no longer fits.
  if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
    throw std::overflow_error("estouro");
  return static_cast<std::int64_t>(v);
}

// Repeated multiplication is part of what is reproduced: high powers are rounded along the way, so
// another way of computing them could change the last bits.
long double potenciaDeDez(int n) {
  long double p = 1.0L;
  for (int i = 0; i < n; ++i) p *= 10.0L;
  return p;
}

int limitar(int casas) { return casas < 0 ? 0 : (casas > 37 ? 37 : casas); }

// Going through long long drops the fraction. The negated test also sends NaN to truncl, and the
// bound stays under 2^63, past which the cast is undefined. An integer zero has no sign, so
// copysignl gives it back, as in -0.3 becoming -0.0.
long double truncar(long double x) {
  if (!(fabsl(x) < 9.0e18L)) return truncl(x);
  const long double t = static_cast<long double>(static_cast<long long>(x));
  return t == 0 ? copysignl(0.0L, x) : t;
}

// Half away from zero: with 0 places, 2.5 becomes 3 and -2.5 becomes -3. The rounded inverse power
// both divides and multiplies, so its own error is part of the expected bits.
double arredondarCasas(int casas, double valor) {
  const long double p = 1.0L / potenciaDeDez(limitar(casas));
  const long double v = valor;
  const long double q = v >= 0 ? truncar(v / p + 0.5L) : truncar(v / p - 0.5L);
  return static_cast<double>(p * q);
}

// Two roundings in a row: to four decimals with ties to even, then to two with halves away from
// zero. So 1.004999 becomes raw 10050 and then 1.01. Non-finite and overflowing values give 0.0.
double arredondarMoeda(double valor) {
  if (!std::isfinite(valor)) return 0.0;
  try {
    return toDouble(arredondado(fromDouble(valor), 2));
  } catch (const std::overflow_error &) {
    return 0.0;
  }
}

} // namespace antigo

// Makes an overflow an ordinary value, so two sides that both overflow compare equal and one that
// overflows alone does not. Other exceptions pass through and fail the test.
template <class F> std::optional<std::int64_t> semEstouro(F f) {
  try {
    return f();
  } catch (const std::overflow_error &) {
    return std::nullopt;
  }
}

// The same double bit for bit (NaNs: both NaN).
bool mesmoDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // Comparing the bits tells 0.0 from -0.0, which == would take as equal.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Doubles over every magnitude money and rates take and beyond: random significands at every
// exponent, decimal halves and their neighbours, exact halves of 1/10,000, the range's edges.
std::vector<double> reais(std::mt19937_64 &g, std::size_t aleatorios) {
  std::vector<double> v;
  std::uniform_int_distribution<int> expoente(-90, 64);
  std::uniform_int_distribution<std::int64_t> inteiro(-2'000'000'000'000LL, 2'000'000'000'000LL);
  std::uniform_int_distribution<int> vizinho(-3, 3);
  for (std::size_t i = 0; i < aleatorios; ++i) {
    switch (i % 6) {
    case 0: v.push_back(std::bit_cast<double>(g())); break; // any bit pattern: NaNs, infinities, subnormals
    case 1: {
      // The shift leaves 53 bits, which a double holds exactly; scaled by 2^-53 they fall in [0,
      // 1).
      const double m = std::ldexp(static_cast<double>(g() >> 11), -53);
      v.push_back((g() & 1 ? -m : m) * std::ldexp(1.0, expoente(g)));
      break;
    }
    case 2: v.push_back((static_cast<double>(inteiro(g)) + 0.5) / 10000.0); break; // decimal halves
    // The | 1 makes the numerator odd, and 10,000 / 32 is 312.5, so the scaled value ends in .5
    // every time.
    case 3: v.push_back(static_cast<double>(inteiro(g) | 1) / 32.0); break; // exact halves after x 10,000
    case 4: v.push_back(static_cast<double>(inteiro(g) % 100'000'000) / 100.0); break; // prices and totals
    default: {
      // i / 6 grows by one at each visit to this case, so the divisor runs through 10^0 to 10^7 in
      // turn. The loop then moves up to three representable doubles to either side of the half.
      double x = (static_cast<double>(inteiro(g) % 1'000'000'000) + 0.5) / std::pow(10.0, (i / 6) % 8);
      for (int k = vizinho(g); k != 0; k += k > 0 ? -1 : 1)
        x = std::nextafter(x, k > 0 ? HUGE_VAL : -HUGE_VAL);
      v.push_back(x);
    }
    }
  }
  const double bordas[] = {0.0, -0.0, 0.5e-4, 1.5e-4, 2.5e-4, 0.5, -0.5, 1.5, 2.5,
                           922337203685477.5807, 922337203685477.5808, -922337203685477.5808,
                           std::ldexp(1.0, 52), std::ldexp(1.0, 53), std::ldexp(1.0, 63) / 10000.0,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(), std::ldexp(1.0, -68), std::ldexp(1.0, -67)};
  for (double b : bordas) {
    // The first pass adds the edge itself and the next three its neighbours on both sides; the
    // negated copies carry the upward walk to the other sign.
    double acima = b, abaixo = b;
    for (int k = 0; k < 4; ++k) {
      v.push_back(acima);
      v.push_back(-acima);
      v.push_back(abaixo);
      acima = std::nextafter(acima, HUGE_VAL);
      abaixo = std::nextafter(abaixo, -HUGE_VAL);
    }
  }
  return v;
}

// Stored amounts of every length of digits, both signs, and the edges of the range and of 2^53.
std::vector<std::int64_t> brutos(std::mt19937_64 &g, std::size_t aleatorios) {
  std::vector<std::int64_t> v;
  for (std::size_t i = 0; i < aleatorios; ++i) {
    const int bitsUsados = static_cast<int>(i % 64);
    // Zero bits is a case apart because shifting a 64-bit value by 64 is undefined. The later m >>
    // 1 leaves at most 62 bits, so negating cannot overflow, and the ends of the range have to
    // come from the list below.
    const std::uint64_t m = bitsUsados == 0 ? 0 : g() >> (64 - bitsUsados);
    const auto x = static_cast<std::int64_t>(m >> 1);
    v.push_back(g() & 1 ? -x : x);
  }
  const std::int64_t centros[] = {0, std::int64_t{1} << 53, -(std::int64_t{1} << 53), std::int64_t{1} << 54,
                                  std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min() + 8,
                                  50, 150, 5000, 15000};
  for (std::int64_t c : centros)
    for (std::int64_t d = -8; d <= 8; ++d) {
      std::int64_t s = 0;
      // Sums past the range are skipped: around the maximum only d up to 0 is kept, while minimum
      // + 8 reaches the minimum itself at d = -8.
      if (!__builtin_add_overflow(c, d, &s)) v.push_back(s);
    }
  return v;
}

TEST(ConversoesExatas, FromDoubleGivesTheSameAmountOrTheSameOverflowAsExtendedPrecision) {
  // The fixed seed repeats the same values on each run, so a reported failure can be reproduced.
  std::mt19937_64 g(20261228);
  std::size_t diferentes = 0;
  for (double x : reais(g, 3'000'000)) {
    const auto antes = semEstouro([&] { return antigo::fromDouble(x); });
    const auto agora = semEstouro([&] { return Currency::fromDouble(x).raw(); });
    // Every difference is counted but only the first five are printed; hexfloat shows the exact
    // double.
    if (antes != agora && ++diferentes <= 5) ADD_FAILURE() << std::hexfloat << x;
  }
  EXPECT_EQ(diferentes, 0u);
}

TEST(ConversoesExatas, ToDoubleAndRoundingGiveTheSameBitsAsBefore) {
  std::mt19937_64 g(1228);
  std::size_t diferentes = 0;
  for (std::int64_t raw : brutos(g, 2'000'000)) {
    const Currency c = Currency::fromRaw(raw);
    bool igual = mesmoDouble(c.toDouble(), antigo::toDouble(raw));
    // Goes one step beyond 0 to 4 at both ends, so the clamping of the decimals is compared too.
    for (int casas = -1; casas <= 5; ++casas) {
      const auto antes = semEstouro([&] { return antigo::arredondado(raw, casas); });
      const auto agora = semEstouro([&] { return c.arredondado(casas).raw(); });
      igual = igual && antes == agora;
    }
    if (!igual && ++diferentes <= 5) ADD_FAILURE() << raw;
  }
  EXPECT_EQ(diferentes, 0u);
}

TEST(ConversoesExatas, RealRoundingsGiveTheSameBitsAsBefore) {
  std::mt19937_64 g(2812);
  std::size_t diferentes = 0, i = 0;
  for (double x : reais(g, 1'500'000)) {
    // Cycles from -2 to 39 places, past both limits of the 0 to 37 clamp. Two places and the money
    // rounding are checked for every value besides.
    const int casas = static_cast<int>(i++ % 42) - 2;
    const bool igual = mesmoDouble(ArredondarCasas(casas, x), antigo::arredondarCasas(casas, x)) &&
                       mesmoDouble(ArredondarCasas(2, x), antigo::arredondarCasas(2, x)) &&
                       mesmoDouble(ArredondarMoeda(x), antigo::arredondarMoeda(x));
    if (!igual && ++diferentes <= 5) ADD_FAILURE() << casas << " " << std::hexfloat << x;
  }
  EXPECT_EQ(diferentes, 0u);
}

} // namespace
