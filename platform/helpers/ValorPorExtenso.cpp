#include "platform/helpers/ValorPorExtenso.h"

#include <array>
#include <stdexcept>

namespace {

const std::array<const char *, 10> kCentenas = {"",           "CENTO",      "DUZENTOS",  "TREZENTOS",
                                                "QUATROCENTOS", "QUINHENTOS", "SEISCENTOS", "SETECENTOS",
                                                "OITOCENTOS",   "NOVECENTOS"};
const std::array<const char *, 10> kDezenas = {"",        "DEZ",      "VINTE",   "TRINTA",  "QUARENTA",
                                               "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const std::array<const char *, 20> kUnidades = {"",         "UM",        "DOIS",      "TRES",     "QUATRO",
                                                "CINCO",    "SEIS",      "SETE",      "OITO",     "NOVE",
                                                "DEZ",      "ONZE",      "DOZE",      "TREZE",    "QUATORZE",
                                                "QUINZE",   "DEZESSEIS", "DEZESSETE", "DEZOITO",  "DEZENOVE"};

int digito(QChar c) { return c == u' ' ? 0 : c.unicode() - u'0'; }

int valorDe(const QString &grupo) {
  int v = 0;
  for (QChar c : grupo) v = v * 10 + digito(c);
  return v;
}

QString L(const char *s) { return QString::fromLatin1(s); }

// Two last digits (0 to 99) in words.
QString dezenaEmPalavras(int n) {
  if (n == 0) return {};
  if (n <= 19) return L(kUnidades[std::size_t(n)]);
  QString s = L(kDezenas[std::size_t(n / 10)]);
  if (n % 10 != 0) s += QStringLiteral(" E ") + L(kUnidades[std::size_t(n % 10)]);
  return s;
}

// A group of three characters, or empty when it holds no value.
QString grupoEmPalavras(const QString &grupo) {
  const int v = valorDe(grupo);
  if (v == 0) return {};
  if (grupo == QLatin1String("  1")) return QStringLiteral("HUM");
  const int centena = v / 100, resto = v % 100;
  QString s;
  if (centena > 0) {
    s = v == 100 ? QStringLiteral("CEM") : L(kCentenas[std::size_t(centena)]);
    if (resto != 0) s += QStringLiteral(" E ");
  }
  return s + dezenaEmPalavras(resto);
}

bool formaValida(const QString &t) {
  if (t.size() != 12 || t[9] != u',') return false;
  bool viuDigito = false;
  for (qsizetype i = 0; i < 12; ++i) {
    if (i == 9) continue;
    const QChar c = t[i];
    if (c == u' ') {
      if (viuDigito || i > 9) return false; // blanks only on the left of the integer part
    } else if (c.unicode() >= u'0' && c.unicode() <= u'9') {
      viuDigito = true;
    } else {
      return false;
    }
  }
  return t[8] != u' ';
}

} // namespace

QString EscreverValorPorExtenso(const QString &valor12) {
  const QString t = valor12.trimmed().rightJustified(12, u' ');
  if (!formaValida(t)) throw std::invalid_argument("Valor inválido para escrever por extenso: " + valor12.toStdString());
  const QString milhoes = t.mid(0, 3), milhares = t.mid(3, 3), unidades = t.mid(6, 3), centavos = t.mid(10, 2);
  const int vMilhoes = valorDe(milhoes), vMilhares = valorDe(milhares), vUnidades = valorDe(unidades);
  const long long inteiro = vMilhoes * 1000000LL + vMilhares * 1000LL + vUnidades;

  QString s;
  if (vMilhoes > 0) {
    // "MILHAO" only for exactly one million: 11 or 21 millions are "MILHOES".
    s += grupoEmPalavras(milhoes) + (vMilhoes == 1 ? QStringLiteral(" MILHAO ") : QStringLiteral(" MILHOES "));
    if (vMilhares == 0 && vUnidades == 0) s += QStringLiteral("DE REAIS");
  }
  if (vMilhares > 0) {
    s += grupoEmPalavras(milhares) + QStringLiteral(" MIL ");
    if (vUnidades == 0) s += QStringLiteral("REAIS");
  }
  if (vUnidades > 0) s += grupoEmPalavras(unidades) + (inteiro < 2 ? QStringLiteral(" REAL") : QStringLiteral(" REAIS"));
  const int vCentavos = valorDe(centavos);
  if (vCentavos > 0) {
    if (inteiro != 0) s += QStringLiteral(" E ");
    s += vCentavos == 1 ? QStringLiteral("UM CENTAVO") : dezenaEmPalavras(vCentavos) + QStringLiteral(" CENTAVOS");
  }
  return s;
}

QString EscreverValorPorExtenso(Currency valor) {
  if (valor.isNegative() || valor.arredondado(2) >= Currency::fromInt(1000000000))
    throw std::invalid_argument("Valor fora da faixa para escrever por extenso");
  return EscreverValorPorExtenso(valor.toString(2, false).rightJustified(12, u' '));
}

QString ExtensoSeCouber(Currency valor) {
  const QString t = valor.toString(2, false);
  if (valor.isNegative() || t.size() > 12) return {};
  return EscreverValorPorExtenso(t.rightJustified(12, u' '));
}
