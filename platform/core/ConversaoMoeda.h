#pragma once
// Money's stored integer (the value times 10,000) to and from doubles, and its rounding to fewer
// decimals: the one place these roundings are made, inline because the tax steps make thousands of
// them per sale. Each gives what extended precision gave before, bit for bit.

#include <cmath>
#include <cstdint>

namespace conversaomoeda {

// value x 10,000 when the product in doubles settles it: below 2^51 it rounds to the same whole
// number as the exact product, unless it lands on a half (halves are doubles there and rounding
// keeps order, so only then may the exact product lie on the other side). False: ask `dezMilExato`.
inline bool dezMilRapido(double value, std::int64_t &raw) {
  const double produto = value * 10000.0;
  const double a = std::fabs(produto);
  if (!(a < 0x1p51)) return false;
  const double inteiro = (a + 0x1p52) - 0x1p52; // nearest, ties to even
  if (a - inteiro == 0.5 || inteiro - a == 0.5) return false;
  const auto n = static_cast<std::int64_t>(inteiro);
  raw = produto < 0 ? -n : n;
  return true;
}

// value x 10,000 rounded to nearest, ties to even, from the exact product; throws
// std::overflow_error for NaN, infinities and values out of range.
std::int64_t dezMilExato(double value);

inline std::int64_t dezMil(double value) {
  std::int64_t raw = 0;
  return dezMilRapido(value, raw) ? raw : dezMilExato(value);
}

double paraDoubleEstendido(std::int64_t raw);

// Up to 2^53 the quotient in doubles is the one extended precision gave: rounding it first to 64
// bits could only matter at a point halfway between two doubles, and no multiple of 1/10,000 that
// small lies within 2^-11 of a double's step of one without being that point.
inline double paraDouble(std::int64_t raw) {
  constexpr std::int64_t exato = std::int64_t{1} << 53;
  if (raw >= -exato && raw <= exato) return static_cast<double>(raw) / 10000.0;
  return paraDoubleEstendido(raw);
}

[[noreturn]] void estouro();

// raw rounded to a multiple of Unidade, half away from zero.
template <std::int64_t Unidade> std::int64_t arredondadoA(std::int64_t raw) {
  std::int64_t q = raw / Unidade;
  const std::int64_t r = raw % Unidade;
  if (2 * (r < 0 ? -r : r) >= Unidade) q += (raw < 0 ? -1 : 1);
  std::int64_t v = 0;
  if (__builtin_mul_overflow(q, Unidade, &v)) estouro();
  return v;
}

} // namespace conversaomoeda
