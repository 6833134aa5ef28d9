#pragma once
// Keeping only some characters of a text ("12.345-6" -> "123456"), shared by the screens' helpers
// and the fiscal utilities.
#include <QString>

// "0" to "9" only (no other Unicode digits).
inline bool ehDigitoAscii(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The characters of `texto` for which `manter(QChar)` is true, in order.
template <class Manter>
QString filtrarCaracteres(const QString &texto, Manter manter) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto)
    if (manter(c)) r.append(c);
  return r;
}

// Only the digits "0" to "9".
inline QString somenteDigitos(const QString &texto) { return filtrarCaracteres(texto, ehDigitoAscii); }
