#pragma once
// Money: signed 64-bit fixed point with four decimals (the value times 10,000).
// Text forms never depend on the machine's locale.

#include <QString>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>

class Currency {
public:
  static constexpr std::int64_t Escala = 10000;

  constexpr Currency() = default;

  // From the stored integer (value times 10,000).
  static constexpr Currency fromRaw(std::int64_t raw) { return Currency(raw); }
  // A whole number of units; throws std::overflow_error when out of range.
  static Currency fromInt(std::int64_t units);
  // Nearest 0.0001, ties to even (the value times 10,000 in extended precision, then rounded).
  // Throws std::overflow_error for NaN, infinities and values out of range.
  static Currency fromDouble(double value);

  constexpr std::int64_t raw() const { return m_raw; }
  double toDouble() const;
  constexpr bool isZero() const { return m_raw == 0; }
  constexpr bool isNegative() const { return m_raw < 0; }

  // Rounded to the given number of decimals (0 to 4), half away from zero.
  Currency arredondado(int decimals) const;

  // pt-BR text: "1.234,56" (thousands separator "."; decimal comma). decimals 0..4, rounded half away from zero.
  QString toString(int decimals = 2, bool thousands = true) const;
  // XML/dot form: "1234.56", no thousands separator.
  QString toXml(int decimals = 2) const;

  // pt-BR text: optional sign, digits with optional "." thousands groups of three, optional "," and decimals.
  // Blanks around are ignored; more than four decimals round half to even. Empty optional on bad text or overflow.
  static std::optional<Currency> fromString(const QString &text);
  // Dot form: optional sign, digits, optional "." and decimals (no thousands separator).
  static std::optional<Currency> fromXml(const QString &text);

  // Arithmetic; overflow throws std::overflow_error, division by zero std::domain_error.
  Currency operator-() const;
  Currency &operator+=(Currency other);
  Currency &operator-=(Currency other);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  // Product and quotient rounded to 0.0001, ties to even.
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator/(Currency a, Currency b);
  friend Currency operator*(Currency a, std::int64_t n);
  friend Currency operator*(std::int64_t n, Currency a) { return a * n; }
  // Product with a real (rate, quantity): computed in extended precision, rounded to 0.0001, ties to even.
  friend Currency operator*(Currency a, double factor);
  friend Currency operator*(double factor, Currency a) { return a * factor; }

  friend constexpr bool operator==(Currency a, Currency b) = default;
  friend constexpr auto operator<=>(Currency a, Currency b) = default;

  // Dot form with four decimals (readable test failures and logs).
  friend std::ostream &operator<<(std::ostream &os, Currency c);

private:
  constexpr explicit Currency(std::int64_t raw) : m_raw(raw) {}
  std::int64_t m_raw = 0;
};
