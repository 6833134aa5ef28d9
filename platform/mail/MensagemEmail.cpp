/*
 * Checks and encodings for outside text bound for mail headers; cabecalhoCodificado runs
 * semQuebras first, so its result holds no line break in either form.
 */
#include "platform/mail/MensagemEmail.h"

QString semQuebras(const QString& texto) {
  QString r = texto;
  for (QChar& c : r)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = QLatin1Char(' ');
  return r;
}

bool enderecoValido(const QString& e) {
  if (e.count(QLatin1Char('@')) != 1 || e.startsWith(QLatin1Char('@')) || e.endsWith(QLatin1Char('@'))) return false;
  for (QChar c : e)
    if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('<') || c == QLatin1Char('>') ||
        c == QLatin1Char(',') || c == QLatin1Char(';'))
      return false;
  return true;
}

QByteArray cabecalhoCodificado(const QString& texto) {
  const QString t = semQuebras(texto);
  // A double quote also forces the base64 form, because the result may be placed inside a quoted
  // display name.
  bool ascii = true;
  for (QChar c : t)
    if (c.unicode() > 126 || c == QLatin1Char('"')) ascii = false;
  if (ascii) return t.toLatin1();
  return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}
