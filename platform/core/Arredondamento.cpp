#include "platform/core/Arredondamento.h"

#include "platform/core/ConversaoMoeda.h"
#include "platform/core/Currency.h"

#include <charconv>
#include <stdexcept>
#include <cmath>
#include <string_view>

namespace {

static_assert(sizeof(long double) >= 10, "extended precision needed for the rounding steps");

long double potenciaDeDez(int n) {
  long double p = 1.0L;
  for (int i = 0; i < n; ++i) p *= 10.0L;
  return p;
}

constexpr int kMaxCasas = 37;

// 10^n and its reciprocal, each computed once the way every call used to compute them.
struct Potencias {
  long double dez[kMaxCasas + 1];
  long double inverso[kMaxCasas + 1];
  Potencias() {
    for (int n = 0; n <= kMaxCasas; ++n) {
      dez[n] = potenciaDeDez(n);
      inverso[n] = 1.0L / dez[n];
    }
  }
};

const Potencias &potencias() {
  static const Potencias p;
  return p;
}

int limitar(int casas) { return casas < 0 ? 0 : (casas > kMaxCasas ? kMaxCasas : casas); }

// truncl without switching the FPU's rounding mode (an integer cast switches it on every call, and
// the tax steps round thousands of times per sale): below 2^63, adding and taking away 2^63 leaves
// the nearest whole number, and one step toward zero makes it the cut.
long double truncar(long double x) {
  constexpr long double dois63 = 9223372036854775808.0L;
  if (!(fabsl(x) < dois63)) return truncl(x);
  const long double a = fabsl(x);
  long double t = (a + dois63) - dois63;
  if (t > a) t -= 1.0L;
  return copysignl(t, x);
}

} // namespace

double ArredondarCasas(int casas, double valor) {
  const long double p = potencias().inverso[limitar(casas)];
  const long double v = valor;
  const long double q = v >= 0 ? truncar(v / p + 0.5L) : truncar(v / p - 0.5L);
  return static_cast<double>(p * q);
}

double TruncarCasasDecimais(int casas, double valor) {
  const long double escala = potencias().dez[limitar(casas)];
  const long double x = static_cast<long double>(valor) * escala;
  if (!std::isfinite(x)) return valor;
  long double inteiro;
  if (fabsl(x) >= 1e15L) {
    inteiro = truncl(x); // shown in exponent form: no decimals left to cut
  } else {
    // Shown with 15 significant digits, never through the C locale.
    char texto[64];
    const auto r = std::to_chars(texto, texto + sizeof texto, x, std::chars_format::general, 15);
    const std::string_view s(texto, static_cast<std::size_t>(r.ptr - texto));
    inteiro = 0;
    if (s.find('e') == std::string_view::npos) {
      const bool negativo = !s.empty() && s.front() == '-';
      for (char c : s.substr(negativo ? 1 : 0)) {
        if (c < '0' || c > '9') break;
        inteiro = inteiro * 10 + (c - '0');
      }
      if (negativo) inteiro = -inteiro;
    }
  }
  return static_cast<double>(inteiro / escala);
}

double ArredondarMoeda(double valor) {
  if (!std::isfinite(valor)) return 0.0;
  // Below 2^51 ten-thousandths neither step can overflow.
  std::int64_t raw = 0;
  if (conversaomoeda::dezMilRapido(valor, raw))
    return conversaomoeda::paraDouble(conversaomoeda::arredondadoA<100>(raw));
  try {
    return Currency::fromDouble(valor).arredondado(2).toDouble();
  } catch (const std::overflow_error &) {
    return 0.0;
  }
}
