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

// The plain form of a character for a fiscal text: "&", "<" and ">" become blanks and the accented
// Latin-1 letters their plain letters; any other character is kept.
inline QChar letraPlana(QChar c) {
  const char16_t u = c.unicode();
  if (u == u'&' || u == u'<' || u == u'>') return u' ';
  if (u < 192 || u > 252) return c;
  if (u <= 196) return u'A';
  if (u == 199) return u'C';
  if (u >= 200 && u <= 203) return u'E';
  if (u >= 204 && u <= 207) return u'I';
  if (u == 209) return u'N';
  if (u >= 210 && u <= 214) return u'O';
  if (u >= 217 && u <= 220) return u'U';
  if (u >= 224 && u <= 228) return u'a';
  if (u == 231) return u'c';
  if (u >= 232 && u <= 235) return u'e';
  if (u >= 236 && u <= 239) return u'i';
  if (u == 241) return u'n';
  if (u >= 242 && u <= 246) return u'o';
  if (u >= 249) return u'u';
  return c;
}

inline QString textoPlano(const QString &texto) {
  QString s = texto;
  for (QChar &c : s) c = letraPlana(c);
  return s;
}
