/*
 * Turns dates and times into fixed pt-BR text and back with its own digit handling. The readers
 * split the text at its separators, pass each part through lerInteiro and leave the calendar and
 * clock limits to QDate and QTime; a refusal at any step comes back as an empty optional. The
 * combined date-time functions are built on the separate date and time ones.
 */
#include "platform/core/DataBr.h"

#include <QStringList>

namespace {

QString doisDigitos(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Whole non-negative number of 1 to `maximo` ASCII digits.
std::optional<int> lerInteiro(const QString &t, int maximo) {
  // The callers ask for at most four digits, so n cannot overflow. Signs and inner blanks are
  // refused.
  if (t.isEmpty() || t.size() > maximo) return std::nullopt;
  int n = 0;
  for (QChar c : t) {
    if (c.unicode() < u'0' || c.unicode() > u'9') return std::nullopt;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

} // namespace

QString formatarData(const QDate &data) {
  if (!data.isValid()) return {};
  return doisDigitos(data.day()) + u'/' + doisDigitos(data.month()) + u'/' +
         QString::number(data.year()).rightJustified(4, u'0');
}

QString formatarHora(const QTime &hora) {
  if (!hora.isValid()) return {};
  return doisDigitos(hora.hour()) + u':' + doisDigitos(hora.minute()) + u':' + doisDigitos(hora.second());
}

QString formatarDataHora(const QDateTime &dataHora) {
  if (!dataHora.isValid()) return {};
  return formatarData(dataHora.date()) + u' ' + formatarHora(dataHora.time());
}

std::optional<QDate> lerData(const QString &texto) {
  const QStringList p = texto.trimmed().split(u'/');
  if (p.size() != 3) return std::nullopt;
  const auto d = lerInteiro(p[0], 2), m = lerInteiro(p[1], 2), a = lerInteiro(p[2], 4);
  // A year has two or four digits: "5/1/026" is refused, not read as year 26.
  if (!d || !m || !a || p[2].size() == 1 || p[2].size() == 3) return std::nullopt;
  int ano = *a;
  // "49" gives 2049 and "50" gives 1950, while "0049" stays year 49.
  if (p[2].size() == 2) ano += ano < 50 ? 2000 : 1900;
  const QDate data(ano, *m, *d);
  if (!data.isValid()) return std::nullopt;
  return data;
}

std::optional<QTime> lerHora(const QString &texto) {
  const QStringList p = texto.trimmed().split(u':');
  if (p.size() < 2 || p.size() > 3) return std::nullopt;
  const auto h = lerInteiro(p[0], 2), m = lerInteiro(p[1], 2);
  const auto s = p.size() == 3 ? lerInteiro(p[2], 2) : std::optional<int>(0);
  if (!h || !m || !s) return std::nullopt;
  const QTime hora(*h, *m, *s);
  if (!hora.isValid()) return std::nullopt;
  return hora;
}

std::optional<QDateTime> lerDataHora(const QString &texto) {
  const QString t = texto.trimmed();
  const qsizetype espaco = t.indexOf(u' ');
  const auto data = lerData(espaco < 0 ? t : t.left(espaco));
  if (!data) return std::nullopt;
  if (espaco < 0) return QDateTime(*data, QTime(0, 0), Qt::LocalTime);
  // lerHora trims its text, so several blanks before the time are accepted.
  const auto hora = lerHora(t.mid(espaco + 1));
  if (!hora) return std::nullopt;
  return QDateTime(*data, *hora, Qt::LocalTime);
}
