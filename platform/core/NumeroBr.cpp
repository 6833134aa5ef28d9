/*
 * Reads pt-BR number text into a double and writes doubles back, either with a fixed number of
 * decimals or through a mask. Reading goes through normalizarNumeroBr, whose dot form
 * std::from_chars can parse. Writing takes 15 significant decimal digits from std::to_chars and
 * rounds those digits as text, so binary residue such as 1234.56499999999994 does not spoil a tie.
 * The rounding exists twice, with strings for formatarNumeroBr and in a stack buffer for
 * formatarMascara, and the two must stay in step. Parsed masks are shared between threads in a
 * small locked table.
 */
#include "platform/core/NumeroBr.h"

#include "platform/core/FiltroTexto.h"

#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Digits of |valor| rounded to `decimais` places: integer part and fraction of exactly `decimais` digits.
struct Digitos {
  bool negativo = false;
  std::string inteiro; // without leading zeros ("" for zero)
  std::string fracao;
  bool zero() const { return inteiro.empty() && fracao.find_first_not_of('0') == std::string::npos; }
};

// Expects a finite value. 1234.565 with two decimals gives mantissa "123456500000000" and exponent
// 3, so 4 + 2 = 6 digits are kept; the seventh is "5", and "123456" becomes "123457", split into
// "1234" and "57".
Digitos digitosArredondados(double valor, int decimais) {
  Digitos d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  if (!s.empty() && s[0] == '-') {
    d.negativo = true;
    s.erase(0, 1);
  }
  const auto e = s.find('e');
  const int expoente = std::stoi(s.substr(e + 1));
  std::string mant = s.substr(0, 1) + s.substr(2, e - 2); // 15 significant digits
  const int inteiros = expoente + 1;
  const int manter = inteiros + decimais; // digits of the mantissa kept
  std::string n;                           // the value times 10^decimais
  // A negative count means the value is below a tenth of the last place, so n stays empty and the
  // result is zero. With a count of 0 the first digit still decides: 0.05 with one decimal gives
  // 0,1.
  if (manter >= 0) {
    n = mant.substr(0, static_cast<std::size_t>(std::min<int>(manter, 15)));
    if (manter > 15) n.append(static_cast<std::size_t>(manter - 15), '0');
    if (manter < 15 && mant[static_cast<std::size_t>(manter)] >= '5') {
      int i = static_cast<int>(n.size()) - 1;
      // The carry runs left through the nines: 9.99 with one decimal keeps "99", turns it into
      // "00" and gains a leading "1", giving 10,0.
      for (; i >= 0 && n[static_cast<std::size_t>(i)] == '9'; --i) n[static_cast<std::size_t>(i)] = '0';
      if (i >= 0) ++n[static_cast<std::size_t>(i)];
      else n.insert(n.begin(), '1');
    }
  }
  // Zeros in front guarantee one integer digit plus the full fraction, so the cuts below stay in
  // range: 0.05 with two decimals goes from "5" to "005".
  if (n.size() < static_cast<std::size_t>(decimais) + 1)
    n.insert(0, static_cast<std::size_t>(decimais) + 1 - n.size(), '0');
  d.fracao = n.substr(n.size() - static_cast<std::size_t>(decimais));
  d.inteiro = n.substr(0, n.size() - static_cast<std::size_t>(decimais));
  const auto nz = d.inteiro.find_first_not_of('0');
  d.inteiro = nz == std::string::npos ? std::string() : d.inteiro.substr(nz);
  // A value that rounds to zero loses its sign: -0.001 with two decimals shows as 0,00.
  if (d.zero()) d.negativo = false;
  return d;
}

QString agrupar(const std::string &inteiro, bool milhares) {
  QString s;
  const auto len = inteiro.size();
  for (std::size_t k = 0; k < len; ++k) {
    // A point goes in wherever the digits still to come are a multiple of three; "1234567" gets
    // them before "2" and "5".
    if (milhares && k > 0 && (len - k) % 3 == 0) s += u'.';
    s += QChar(inteiro[k]);
  }
  return s;
}

struct SecaoMascara {
  QString prefixo, sufixo;
  // Integer placeholders counted from the first "0" on: "#,##0" gives 1 and "0##" gives 3.
  int inteirosMinimos = 0;
  // Position of the last "0" among the decimals; later "#" places raise only the maximum.
  int decimaisMinimos = 0;
  int decimaisMaximos = 0;
  bool milhares = false;
};

// Literal text gathers in `literais` until a placeholder claims it. The first placeholder makes it
// the prefix, later ones discard it, and what is left at the end is the suffix.
SecaoMascara lerSecao(const QString &sec) {
  SecaoMascara m;
  bool viuMarcador = false, emDecimais = false;
  bool viuZeroInteiro = false;
  QString literais; // text after the last placeholder seen so far
  for (qsizetype i = 0; i < sec.size(); ++i) {
    const QChar c = sec[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype fim = sec.indexOf(c, i + 1);
      literais += sec.mid(i + 1, (fim < 0 ? sec.size() : fim) - i - 1);
      // An unclosed quote takes the rest of the section as text and ends the loop.
      i = fim < 0 ? sec.size() : fim;
    } else if (c == u'0' || c == u'#') {
      if (!viuMarcador) m.prefixo = literais;
      viuMarcador = true;
      literais.clear();
      if (emDecimais) {
        ++m.decimaisMaximos;
        if (c == u'0') m.decimaisMinimos = m.decimaisMaximos;
      } else {
        if (c == u'0') viuZeroInteiro = true;
        if (viuZeroInteiro) ++m.inteirosMinimos;
      }
    } else if (c == u'.' && !emDecimais) {
      if (!viuMarcador) m.prefixo = literais;
      viuMarcador = true;
      literais.clear();
      emDecimais = true;
    } else if (c == u',' && !emDecimais) {
      // Anywhere in the integer part, also before the first placeholder (",0.00").
      m.milhares = true;
    } else {
      literais += c;
    }
  }
  if (viuMarcador) m.sufixo = literais;
  else m.prefixo = literais;
  return m;
}

} // namespace

std::optional<QString> normalizarNumeroBr(const QString &texto) {
  const QString t = texto.trimmed();
  QString saida;
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (i < n && (t[i] == u'-' || t[i] == u'+')) {
    // A "+" is dropped because std::from_chars does not accept one.
    if (t[i] == u'-') saida += u'-';
    ++i;
  }
  int digitos = 0, grupo = 0;
  bool agrupado = false;
  for (; i < n; ++i) {
    if (ehDigitoAscii(t[i])) {
      saida += t[i];
      ++digitos;
      ++grupo;
    } else if (t[i] == u'.') {
      // The first group has one to three digits and later ones exactly three, so "1.234" is 1234
      // while "1234.567" and "1.50" are refused.
      if (digitos == 0 || (agrupado ? grupo != 3 : grupo > 3)) return std::nullopt;
      agrupado = true;
      grupo = 0;
    } else {
      break;
    }
  }
  if (agrupado && grupo != 3) return std::nullopt;
  int decimais = 0;
  if (i < n && t[i] == u',') {
    saida += u'.';
    for (++i; i < n && ehDigitoAscii(t[i]); ++i, ++decimais) saida += t[i];
    // "12," is refused, but ",5" passes as ".5".
    if (decimais == 0) return std::nullopt;
  }
  if (i != n || digitos + decimais == 0) return std::nullopt;
  return saida;
}

std::optional<double> lerNumeroBr(const QString &texto) {
  const auto normal = normalizarNumeroBr(texto);
  if (!normal) return std::nullopt;
  const std::string s = normal->toStdString();
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number outside the range of double also counts as bad text.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

double lerNumeroBr(const QString &texto, double padrao) { return lerNumeroBr(texto).value_or(padrao); }

QString formatarNumeroBr(double valor, int decimais, bool milhares) {
  if (std::isnan(valor)) return QStringLiteral("NAN");
  if (std::isinf(valor)) return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  decimais = std::clamp(decimais, 0, 18);
  const Digitos d = digitosArredondados(valor, decimais);
  QString s = d.negativo ? QStringLiteral("-") : QString();
  s += d.inteiro.empty() ? QStringLiteral("0") : agrupar(d.inteiro, milhares);
  if (decimais > 0) s += u',' + QString::fromStdString(d.fracao);
  return s;
}

namespace {

// |valor| times 10^decimais rounded as formatarNumeroBr rounds, as decimal digits on the stack: at least
// `decimais` + 1 of them, the integer part from `inicio` without its leading zeros.
struct DigitosNaPilha {
  bool negativo = false;
  // The longest case fits: 309 integer digits of the largest double plus the 18 decimals the
  // callers allow.
  char n[400];
  int tam = 0, inicio = 0, decimais = 0;
  int inteiros() const { return tam - decimais - inicio; }
  bool zero() const {
    for (int i = inicio; i < tam; ++i)
      if (n[i] != '0') return false;
    return true;
  }
};

// Needs a finite value and follows the same steps as digitosArredondados without allocating.
void digitosNaPilha(double valor, int decimais, DigitosNaPilha &d) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
  const char *p = buf;
  d.negativo = *p == '-';
  if (d.negativo) ++p;
  const char *e = std::find(p, static_cast<const char *>(r.ptr), 'e');
  int expoente = 0;
  // std::from_chars takes a "-" but not the "+" that to_chars writes in exponents.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, expoente);
  char mant[15]; // 15 significant digits
  mant[0] = p[0];
  std::copy(p + 2, p + 16, mant + 1);
  const int manter = expoente + 1 + decimais;
  d.decimais = decimais;
  d.tam = 0;
  if (manter >= 0) {
    for (int i = 0; i < manter && i < 15; ++i) d.n[d.tam++] = mant[i];
    for (int i = 15; i < manter; ++i) d.n[d.tam++] = '0';
    if (manter < 15 && mant[manter] >= '5') {
      int i = d.tam - 1;
      for (; i >= 0 && d.n[i] == '9'; --i) d.n[i] = '0';
      if (i >= 0) {
        ++d.n[i];
      } else {
        std::memmove(d.n + 1, d.n, static_cast<std::size_t>(d.tam));
        d.n[0] = '1';
        ++d.tam;
      }
    }
  }
  if (d.tam < decimais + 1) {
    const int falta = decimais + 1 - d.tam;
    std::memmove(d.n + falta, d.n, static_cast<std::size_t>(d.tam));
    std::fill(d.n, d.n + falta, '0');
    d.tam += falta;
  }
  // Only integer zeros are skipped: 0.05 with two decimals is held as "005" with `inicio` 1, so
  // inteiros() is 0.
  d.inicio = 0;
  while (d.inicio < d.tam - decimais && d.n[d.inicio] == '0') ++d.inicio;
  if (d.zero()) d.negativo = false;
}

// A mask's sections read once: the documents format thousands of values through a handful of masks.
struct MascaraLida {
  QString mascara;
  SecaoMascara secoes[3];
  bool usada[3] = {true, false, false}; // the negative and zero sections when given
};

// The masks met last, for the process (never destroyed) and under a lock, since any thread may format.
MascaraLida mascaraLida(const QString &mascara) {
  constexpr unsigned kGuardadas = 8;
  static auto *const guardadas = new MascaraLida[kGuardadas];
  static unsigned lidas = 0; // wraps round harmlessly
  static QMutex trava;
  QMutexLocker l(&trava);
  const unsigned n = std::min(lidas, kGuardadas);
  // The entry is returned by value, since another thread may overwrite the slot once the lock is
  // released.
  for (unsigned i = 0; i < n; ++i)
    if (guardadas[i].mascara == mascara) return guardadas[i];
  // The slots are reused in turn, so the ninth different mask replaces the first.
  MascaraLida &m = guardadas[lidas++ % kGuardadas];
  m.mascara = mascara;
  const QStringList secoes = mascara.split(u';');
  for (int i = 0; i < 3; ++i) {
    m.secoes[i] = i < secoes.size() ? lerSecao(secoes[i]) : SecaoMascara();
    // A section that is given but empty does not count, and the first section serves instead.
    if (i > 0) m.usada[i] = i < secoes.size() && !secoes[i].isEmpty();
  }
  return m;
}

} // namespace

QString formatarMascara(const QString &mascara, double valor) {
  if (!std::isfinite(valor)) return formatarNumeroBr(valor, 0);
  const MascaraLida lida = mascaraLida(mascara);
  const SecaoMascara *m = &lida.secoes[0];
  DigitosNaPilha d;
  // The first section's rounding decides whether the value is zero: -0.001 through "0.00;(0.00);-"
  // takes the third section and shows "-".
  digitosNaPilha(valor, std::min(m->decimaisMaximos, 18), d);
  bool sinal = d.negativo;
  if (d.zero() && lida.usada[2]) {
    m = &lida.secoes[2];
    digitosNaPilha(0.0, std::min(m->decimaisMaximos, 18), d);
    sinal = false;
  } else if (d.negativo && lida.usada[1]) {
    m = &lida.secoes[1];
    digitosNaPilha(valor, std::min(m->decimaisMaximos, 18), d);
    // The negative section supplies its own marks, so no sign is added: -5 through "0.00;(0.00)"
    // gives "(5,00)".
    sinal = false;
  }
  const char *fracao = d.n + d.tam - d.decimais;
  // Optional trailing zeros go: 2.5 through "0.0#" shows "2,5".
  int casas = d.decimais;
  while (casas > m->decimaisMinimos && fracao[casas - 1] == '0') --casas;
  // Missing integer digits are filled with zeros, so 7 through "00" needs one.
  const int inteiros = std::max(d.inteiros(), m->inteirosMinimos), zeros = inteiros - d.inteiros();
  const int pontos = m->milhares && inteiros > 0 ? (inteiros - 1) / 3 : 0;
  // The length must match exactly what is written below, because the buffer starts uninitialised.
  // For "#,##0.00" and 1234.5 it is 4 digits, 1 point and 3 for the decimals: 8, as in "1.234,50".
  QString s(static_cast<qsizetype>(sinal) + m->prefixo.size() + inteiros + pontos + (casas > 0 ? casas + 1 : 0) +
                m->sufixo.size(),
            Qt::Uninitialized);
  QChar *o = s.data();
  if (sinal) *o++ = u'-';
  o = std::copy(m->prefixo.cbegin(), m->prefixo.cend(), o);
  for (int k = 0; k < inteiros; ++k) {
    if (m->milhares && k > 0 && (inteiros - k) % 3 == 0) *o++ = u'.';
    *o++ = QLatin1Char(k < zeros ? '0' : d.n[d.inicio + k - zeros]);
  }
  if (casas > 0) {
    *o++ = u',';
    for (int k = 0; k < casas; ++k) *o++ = QLatin1Char(fracao[k]);
  }
  std::copy(m->sufixo.cbegin(), m->sufixo.cend(), o);
  return s;
}
