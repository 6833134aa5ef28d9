/*
 * Reads CST texts and derives tax rules from them, with the money helpers at the end. A code is
 * split into its first character, the origin, and the rest, which is compared either as a number
 * through numero or as two characters through parE. Length tells the two code families apart:
 * three characters, or four in the Simples Nacional. The functions keep no state beyond constant
 * lists.
 */
#include "sale/taxes/RegrasCST.h"

#include "platform/core/Arredondamento.h"


#include <QStringList>
#include <cmath>

namespace cst {

// Read through views: these run for every item on every recalculation.
int numero(QStringView v, bool* ok) {
  // Plain digits are read here; anything else (signs, spaces, too long) as toInt reads it.
  if (v.isEmpty() || v.size() > 9) return v.toInt(ok);
  // At most nine digits get here, and 999999999 fits an int, so the sum cannot overflow.
  int k = 0;
  for (const QChar ch : v) {
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return v.toInt(ok);
    k = k * 10 + (ch.unicode() - u'0');
  }
  if (ok) *ok = true;
  return k;
}

int codigo(const QString& c) { return numero(QStringView(c).mid(1)); }
QString par(const QString& c) { return c.mid(1, 2); }
int origem(const QString& c) {
  bool ok = false;
  const int o = numero(QStringView(c).left(1), &ok);
  return ok ? o : -1;
}

namespace {

bool parTributado(const QString& c) {
  return parE(c, "00") || parE(c, "10") || parE(c, "20") || parE(c, "70") || parE(c, "90");
}
}  // namespace

bool tributadoICMS(const QString& c) {
  if (c.size() == 3) return parTributado(c);
  return c.size() == 4 && codigo(c) == 900;
}

bool importadoTributado(const QString& c) {
  const int o = origem(c);
  return (o == 1 || o == 2 || o == 3 || o == 8) && parTributado(c);
}

bool icmsRetidoAnteriormente(const QString& c) {
  const int k = codigo(c);
  return !c.isEmpty() && (k == 60 || k == 500);
}

bool comDifal(const QString& c) {
  // Without this test an empty or one-character code would read as 0, which is in the list below,
  // and pass.
  if (c.size() < 2) return false;
  static const int codigos[] = {0, 20, 51, 60, 90, 102, 103, 300, 400, 500, 900};
  const int k = codigo(c);
  for (int x : codigos)
    if (x == k) return true;
  return false;
}

bool desoneravel(const QString& c) {
  return parE(c, "20") || parE(c, "30") || parE(c, "70");
}

QString comOrigem(const QString& c, bool simples) {
  QString codigo = c.trimmed();
  if (codigo.size() == (simples ? 3 : 2)) codigo.prepend(QLatin1Char('0'));
  return codigo;
}

QString ajustarCSTParaNFCe(const QString& c) {
  // The origin digit survives each mapping: 110 becomes 160, 0101 becomes 0102 and 0202 becomes
  // 0500. A text of neither length comes back empty, not unchanged.
  const QString o = c.left(1);
  if (c.size() == 3) {
    const QString p = par(c);
    if (p == QLatin1String("10") || p == QLatin1String("30")) return o + QStringLiteral("60");
    if (p == QLatin1String("50") || p == QLatin1String("51")) return o + QStringLiteral("40");
    if (p == QLatin1String("70")) return o + QStringLiteral("20");
    return c;
  }
  if (c.size() == 4) {
    const int k = codigo(c);
    if (k == 101) return c.left(3) + QStringLiteral("2");
    if (k >= 201 && k <= 203) return o + QStringLiteral("500");
    return c;
  }
  return QString();
}

}  // namespace cst

bool GrupoUFAliquotaInterestadual(const QString& uf) {
  static const QStringList grupo = {"AL", "BA", "CE", "MA", "PB", "PI", "PE", "RN", "SE", "AC", "AP",
                                    "AM", "PA", "RO", "RR", "TO", "ES", "DF", "GO", "MT", "MS"};
  return grupo.contains(uf);
}

int AliquotaInterestadualICMS(const QString& ufDestinatario, const QString& ufEmitente, const QString& c) {
  const int o = cst::origem(c);
  // The order decides: an imported origin gives 4 whatever the states, then the issuer's group is
  // tested before the recipient's. From SP to BA gives 7, from BA to SP or from SP to RJ gives 12.
  if (o == 1 || o == 2 || o == 3 || o == 8) return 4;
  if (GrupoUFAliquotaInterestadual(ufEmitente)) return 12;
  if (GrupoUFAliquotaInterestadual(ufDestinatario)) return 7;
  return 12;
}

int PercentualPartilhaDifal(const QDate& data) {
  // An invalid date counts as the earliest period, so a text the other overload cannot parse also
  // yields 40. The limits are inclusive: 31/12/2017 gives 60, the next day 80.
  if (!data.isValid() || data <= QDate(2016, 12, 31)) return 40;
  if (data <= QDate(2017, 12, 31)) return 60;
  if (data <= QDate(2018, 12, 31)) return 80;
  return 100;
}

int PercentualPartilhaDifal(const QString& dataTexto) {
  return PercentualPartilhaDifal(QDate::fromString(dataTexto, QStringLiteral("dd/MM/yyyy")));
}

// Zero, the commonest amount of all (no freight, no IPI, no share), is answered without converting.
double arred2(double v) { return v == 0 ? 0.0 : ArredondarMoeda(v); }

// NaN, infinity and amounts Currency refuses by throwing all become zero, so the tax steps get a
// usable amount and no exception.
Currency paraMoeda(double v) {
  if (v == 0 || !std::isfinite(v)) return {};
  try {
    return Currency::fromDouble(v);
  } catch (...) {
    return {};
  }
}

double moeda(double v) { return v == 0 ? 0.0 : paraMoeda(v).toDouble(); }

double valorPorAliquota(double aliquota, double base) {
  // For example, 1.65 percent of 123.45 is 2.036925, returned as 2.04.
  const double r = aliquota / 100.0 * base;
  return std::isfinite(r) ? arred2(r) : 0.0;
}
