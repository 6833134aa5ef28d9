#include <gtest/gtest.h>

#include "platform/core/NumeroBr.h"

#include <QStringList>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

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

// The mask formatter as it was before it read each mask once and wrote its digits on the stack: the
// texts must stay the same.
namespace antigo {
// Digits of |valor| rounded to `decimais` places: integer part and fraction of exactly `decimais` digits.
struct Digitos {
  bool negativo = false;
  std::string inteiro; // without leading zeros ("" for zero)
  std::string fracao;
  bool zero() const { return inteiro.empty() && fracao.find_first_not_of('0') == std::string::npos; }
};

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
  if (manter >= 0) {
    n = mant.substr(0, static_cast<std::size_t>(std::min<int>(manter, 15)));
    if (manter > 15) n.append(static_cast<std::size_t>(manter - 15), '0');
    if (manter < 15 && mant[static_cast<std::size_t>(manter)] >= '5') {
      int i = static_cast<int>(n.size()) - 1;
      for (; i >= 0 && n[static_cast<std::size_t>(i)] == '9'; --i) n[static_cast<std::size_t>(i)] = '0';
      if (i >= 0) ++n[static_cast<std::size_t>(i)];
      else n.insert(n.begin(), '1');
    }
  }
  if (n.size() < static_cast<std::size_t>(decimais) + 1)
    n.insert(0, static_cast<std::size_t>(decimais) + 1 - n.size(), '0');
  d.fracao = n.substr(n.size() - static_cast<std::size_t>(decimais));
  d.inteiro = n.substr(0, n.size() - static_cast<std::size_t>(decimais));
  const auto nz = d.inteiro.find_first_not_of('0');
  d.inteiro = nz == std::string::npos ? std::string() : d.inteiro.substr(nz);
  if (d.zero()) d.negativo = false;
  return d;
}

QString agrupar(const std::string &inteiro, bool milhares) {
  QString s;
  const auto len = inteiro.size();
  for (std::size_t k = 0; k < len; ++k) {
    if (milhares && k > 0 && (len - k) % 3 == 0) s += u'.';
    s += QChar(inteiro[k]);
  }
  return s;
}

struct SecaoMascara {
  QString prefixo, sufixo;
  int inteirosMinimos = 0;
  int decimaisMinimos = 0;
  int decimaisMaximos = 0;
  bool milhares = false;
};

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


QString formatarMascaraAntiga(const QString &mascara, double valor) {
  if (!std::isfinite(valor)) return formatarNumeroBr(valor, 0);
  const QStringList secoes = mascara.split(u';');
  SecaoMascara m = lerSecao(secoes[0]);
  Digitos d = digitosArredondados(valor, std::min(m.decimaisMaximos, 18));
  bool sinal = d.negativo;
  if (d.zero() && secoes.size() > 2 && !secoes[2].isEmpty()) {
    m = lerSecao(secoes[2]);
    d = digitosArredondados(0.0, std::min(m.decimaisMaximos, 18));
    sinal = false;
  } else if (d.negativo && secoes.size() > 1 && !secoes[1].isEmpty()) {
    m = lerSecao(secoes[1]);
    d = digitosArredondados(valor, std::min(m.decimaisMaximos, 18));
    sinal = false;
  }
  std::string fracao = d.fracao;
  while (static_cast<int>(fracao.size()) > m.decimaisMinimos && fracao.back() == '0') fracao.pop_back();
  std::string inteiro = d.inteiro;
  if (static_cast<int>(inteiro.size()) < m.inteirosMinimos)
    inteiro.insert(0, static_cast<std::size_t>(m.inteirosMinimos) - inteiro.size(), '0');
  QString s = sinal ? QStringLiteral("-") : QString();
  s += m.prefixo + agrupar(inteiro, m.milhares);
  if (!fracao.empty()) s += u',' + QString::fromStdString(fracao);
  return s + m.sufixo;
}

} // namespace antigo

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
  for (int i = -20000; i <= 20000; i += 37) valores.push_back(i / 1000.0 + 0.0005);
  std::mt19937_64 sorteio(70);
  std::uniform_real_distribution<double> expoente(-25, 25), mantissa(-10, 10);
  for (int i = 0; i < 4000; ++i) valores.push_back(mantissa(sorteio) * std::pow(10.0, expoente(sorteio)));
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t bits = sorteio();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    valores.push_back(v);
  }
  for (int i = 0; i < 1500; ++i) valores.push_back(std::round(mantissa(sorteio) * 1e6) / 1e4);  // money and quantities
  std::vector<QString> textos;
  for (const char *m : mascaras) textos.push_back(QString::fromUtf8(m));
  textos.push_back(QString());
  int diferentes = 0;
  // Values across the masks and masks across the values: the masks kept come and go both ways.
  for (double v : valores)
    for (const QString &m : textos)
      if (formatarMascara(m, v) != antigo::formatarMascaraAntiga(m, v) && ++diferentes < 20)
        ADD_FAILURE() << qPrintable(m) << " " << v << ": " << qPrintable(formatarMascara(m, v)) << " vs "
                      << qPrintable(antigo::formatarMascaraAntiga(m, v));
  for (const QString &m : textos)
    for (size_t i = 0; i < valores.size(); i += 5)
      if (formatarMascara(m, valores[i]) != antigo::formatarMascaraAntiga(m, valores[i])) ++diferentes;
  EXPECT_EQ(diferentes, 0);
}

} // namespace
