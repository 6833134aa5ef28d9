/*
 * Does exact money arithmetic on a 64-bit integer that holds the value times 10,000. Products and
 * sums are formed in 128 bits, rounded where needed, and then narrowed by a check that throws
 * std::overflow_error instead of wrapping. Two rounding rules coexist: multiplication, division,
 * parsing and conversion from double send ties to even, while rounding to fewer decimals, and so
 * text output, sends them away from zero. Text parsing reports bad or oversized input as an empty
 * optional. The last part holds the conversions from and to double that the inline fast paths fall
 * back on.
 */
#include "platform/core/Currency.h"

#include "platform/core/ConversaoMoeda.h"
#include "platform/core/FiltroTexto.h"
#include "platform/core/NumeroBr.h"

#include <bit>
#include <cmath>
#include <ostream>
#include <limits>
#include <stdexcept>

namespace {

__extension__ typedef __int128 Int128;

constexpr std::int64_t kPot10[] = {1, 10, 100, 1000, 10000};

using conversaomoeda::estouro;

std::int64_t paraInt64(Int128 v) {
  if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min()) estouro();
  return static_cast<std::int64_t>(v);
}

// n / d rounded to nearest, ties to even.
Int128 dividirParEmpate(Int128 n, Int128 d) {
  Int128 q = n / d;
  Int128 r = n % d;
  if (r == 0) return q;
  const Int128 ar = r < 0 ? -r : r;
  const Int128 ad = d < 0 ? -d : d;
  // The sign comes from the operands because q may be 0: for -3 / 5, q is 0 and r is -3, and the
  // result must be -1.
  const int sinal = ((n < 0) != (d < 0)) ? -1 : 1;
  // On a tie only an odd q moves: 15000 / 10000 gives 2, 5000 / 10000 gives 0.
  if (2 * ar > ad || (2 * ar == ad && (q % 2 != 0))) q += sinal;
  return q;
}

std::int64_t arredondarLongDouble(long double v) {
  if (!std::isfinite(v)) estouro();
  const long double r = std::rintl(v); // default mode: nearest, ties to even
  // Must precede llrint, whose result is unspecified for values that do not fit.
  if (r < -9223372036854775808.0L || r > 9223372036854775807.0L) estouro();
  // r is whole already: converting in the current mode gives the same value without switching the
  // x87 unit to truncation, which stalls every conversion.
  return static_cast<std::int64_t>(std::llrint(r));
}

// Also keeps the index 4 - decimals inside kPot10.
int clampDecimais(int decimals) { return decimals < 0 ? 0 : (decimals > 4 ? 4 : decimals); }

// Parses the dot form: sign, integer digits, optional "." and decimals.
std::optional<Currency> lerNumero(const QString &texto) {
  const QString t = texto.trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  bool negativo = false;
  if (i < n && (t[i] == u'-' || t[i] == u'+')) {
    negativo = t[i] == u'-';
    ++i;
  }
  Int128 inteiro = 0;
  int digitosInteiros = 0;
  for (; i < n && ehDigitoAscii(t[i]); ++i) {
    inteiro = inteiro * 10 + (t[i].unicode() - u'0');
    // Checked at each digit, so a long run of digits cannot overflow the 128-bit accumulator.
    if (inteiro > Int128(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    ++digitosInteiros;
  }
  Int128 fracao = 0; // four decimals
  int digitosFracao = 0;
  bool temSeparador = false;
  int restoPrimeiro = -1; // first digit beyond the fourth decimal
  bool restoNaoNulo = false;
  if (i < n && t[i] == u'.') {
    temSeparador = true;
    ++i;
    for (; i < n; ++i) {
      if (!ehDigitoAscii(t[i])) break;
      const int d = t[i].unicode() - u'0';
      if (digitosFracao < 4) {
        fracao = fracao * 10 + d;
      } else if (restoPrimeiro < 0) {
        restoPrimeiro = d;
      } else if (d != 0) {
        restoNaoNulo = true;
      }
      ++digitosFracao;
    }
  }
  // Anything left over, such as a comma, an inner blank or an exponent, refuses the whole text.
  if (i != n) return std::nullopt;
  if (digitosInteiros == 0 && digitosFracao == 0) return std::nullopt;
  // ".5" is accepted, "5." is not.
  if (temSeparador && digitosFracao == 0) return std::nullopt;
  // Scales short fractions: "1.5" has fracao 5, which becomes 5000.
  for (int k = digitosFracao; k < 4; ++k) fracao *= 10;
  Int128 total = inteiro * Currency::Escala + fracao;
  // Ties go to even on the magnitude, before the sign: 1.00005 stays 10000, 1.00015 goes from
  // 10001 to 10002, and 1.000051 gives 10001 because a later digit breaks the tie.
  if (restoPrimeiro > 5 || (restoPrimeiro == 5 && (restoNaoNulo || total % 2 != 0))) total += 1;
  if (negativo) total = -total;
  if (total > Int128(std::numeric_limits<std::int64_t>::max()) ||
      total < Int128(std::numeric_limits<std::int64_t>::min()))
    return std::nullopt;
  return Currency::fromRaw(static_cast<std::int64_t>(total));
}

QString escrever(std::int64_t raw, int decimals, QChar decimal, QChar milhar) {
  decimals = clampDecimais(decimals);
  const std::int64_t arred = Currency::fromRaw(raw).arredondado(decimals).raw();
  // The sign is taken after rounding, so -0.001 with two decimals prints as zero without a minus.
  const bool negativo = arred < 0;
  // Negating as unsigned also handles the lowest 64-bit value, which has no positive counterpart.
  const unsigned long long abs =
      negativo ? 0ULL - static_cast<unsigned long long>(arred) : static_cast<unsigned long long>(arred);
  const QString inteiro = QString::number(abs / Currency::Escala);
  QString saida;
  if (negativo) saida += u'-';
  if (milhar.isNull()) {
    saida += inteiro;
  } else {
    const qsizetype len = inteiro.size();
    for (qsizetype k = 0; k < len; ++k) {
      // A separator goes where a multiple of three digits remains: 1234567 gets one before the 2
      // and one before the 5.
      if (k > 0 && (len - k) % 3 == 0) saida += milhar;
      saida += inteiro[k];
    }
  }
  if (decimals > 0) {
    const unsigned long long frac = (abs % Currency::Escala) / kPot10[4 - decimals];
    saida += decimal;
    // The padding restores lost zeros: 1.05 leaves 500 / 100 = 5, written "05".
    saida += QString::number(frac).rightJustified(decimals, u'0');
  }
  return saida;
}

} // namespace

Currency Currency::fromInt(std::int64_t units) { return Currency(paraInt64(Int128(units) * Escala)); }

Currency Currency::fromDouble(double value) { return Currency(conversaomoeda::dezMil(value)); }

double Currency::toDouble() const { return conversaomoeda::paraDouble(m_raw); }

// Half away from zero: 0.125 to two decimals is raw 1250, which becomes 1300. Near the ends of the
// range, rounding outward can throw.
Currency Currency::arredondado(int decimals) const {
  using conversaomoeda::arredondadoA;
  switch (clampDecimais(decimals)) {
  case 0: return Currency(arredondadoA<10000>(m_raw));
  case 1: return Currency(arredondadoA<1000>(m_raw));
  case 2: return Currency(arredondadoA<100>(m_raw));
  case 3: return Currency(arredondadoA<10>(m_raw));
  default: return *this;
  }
}

QString Currency::toString(int decimals, bool thousands) const {
  return escrever(m_raw, decimals, u',', thousands ? QChar(u'.') : QChar());
}

QString Currency::toXml(int decimals) const { return escrever(m_raw, decimals, u'.', QChar()); }

std::optional<Currency> Currency::fromString(const QString &text) {
  const auto normal = normalizarNumeroBr(text);
  return normal ? lerNumero(*normal) : std::nullopt;
}

// Takes the dot form only; "1,50" is refused here and has to go through fromString.
std::optional<Currency> Currency::fromXml(const QString &text) { return lerNumero(text); }

// Throws for the lowest raw value, whose negation does not fit.
Currency Currency::operator-() const { return Currency(paraInt64(-Int128(m_raw))); }

Currency &Currency::operator+=(Currency other) {
  // The check runs before the assignment, so a throw leaves the amount unchanged.
  m_raw = paraInt64(Int128(m_raw) + other.m_raw);
  return *this;
}

Currency &Currency::operator-=(Currency other) {
  m_raw = paraInt64(Int128(m_raw) - other.m_raw);
  return *this;
}

Currency operator*(Currency a, Currency b) {
  // The raw product carries the scale twice, and one division removes it: 2.00 x 1.50 is 20000 x
  // 15000 / 10000 = 30000.
  return Currency(paraInt64(dividirParEmpate(Int128(a.m_raw) * b.m_raw, Currency::Escala)));
}

Currency operator/(Currency a, Currency b) {
  if (b.m_raw == 0) throw std::domain_error("Divisão por zero");
  // Scaling before dividing keeps the four decimals: 1 / 3 is 100000000 / 30000, giving 3333.
  return Currency(paraInt64(dividirParEmpate(Int128(a.m_raw) * Currency::Escala, b.m_raw)));
}

Currency operator*(Currency a, std::int64_t n) { return Currency(paraInt64(Int128(a.m_raw) * n)); }

Currency operator*(Currency a, double factor) {
  // The factor is not first turned into Currency, which would cut it to four decimals.
  return Currency(arredondarLongDouble(static_cast<long double>(a.m_raw) * factor));
}

std::ostream &operator<<(std::ostream &os, Currency c) { return os << c.toXml(4).toStdString(); }

namespace conversaomoeda {

__extension__ typedef unsigned __int128 UInt128;

// ArredondarMoeda catches this exception type and turns it into 0, so the type matters.
void estouro() { throw std::overflow_error("Estouro de valor monetário"); }

// The product of a double's 53-bit significand and 10,000 is exact in 128-bit integers (and was
// exact in extended precision too): the same rounding without the x87 unit and its library calls.
std::int64_t dezMilExato(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negativo = (bits >> 63) != 0;
  const int expoente = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (expoente == 0x7ff) estouro(); // NaN and infinities
  // Zero and subnormals lack the implicit leading bit that the other branch adds.
  if (expoente == 0) {
    if (mantissa == 0) return 0;
  } else {
    mantissa |= std::uint64_t{1} << 52;
  }
  // value = mantissa x 2^-deslocamento; 2^52 and above times 10,000 is out of range.
  const int deslocamento = 1075 - (expoente == 0 ? 1 : expoente);
  if (deslocamento <= 0) estouro();
  // Also keeps the shifts below within the 128-bit width.
  if (deslocamento >= 68) return 0; // below 2^-68 x 2^67: under half a unit
  const UInt128 n = static_cast<UInt128>(mantissa) * 10000u;
  UInt128 q = n >> deslocamento;
  const UInt128 resto = n & ((static_cast<UInt128>(1) << deslocamento) - 1);
  const UInt128 metade = static_cast<UInt128>(1) << (deslocamento - 1);
  // 0.03125 gives 312.5 and stays at the even 312; 0.09375 gives 937.5 and goes up to 938.
  if (resto > metade || (resto == metade && (q & 1) != 0)) ++q;
  // The negative side reaches one unit further, to 2^63.
  const UInt128 limite = (static_cast<UInt128>(1) << 63) - (negativo ? 0 : 1);
  if (q > limite) estouro();
  const auto magnitude = static_cast<std::uint64_t>(q);
  return static_cast<std::int64_t>(negativo ? 0ULL - magnitude : magnitude);
}

// Above 2^53 a double may not hold raw exactly, so the division is done in long double and rounded
// to double afterwards.
double paraDoubleEstendido(std::int64_t raw) { return static_cast<double>(static_cast<long double>(raw) / 10000.0L); }

} // namespace conversaomoeda
