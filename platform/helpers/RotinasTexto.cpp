#include "platform/helpers/RotinasTexto.h"

#include "platform/core/FiltroTexto.h"

#include <QStringList>

namespace {

// Case mapping by code, as the names were always written (Latin-1 range only).
QChar maiuscula(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 97 && u <= 122) || (u >= 224 && u <= 253) ? QChar(char16_t(u - 32)) : c;
}

QChar minuscula(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 65 && u <= 90) || (u >= 192 && u <= 221) ? QChar(char16_t(u + 32)) : c;
}

QString apararBrancos(const QString &t) {
  qsizetype i = 0, f = t.size();
  while (i < f && t[i] == u' ') ++i;
  while (f > i && t[f - 1] == u' ') --f;
  return t.mid(i, f - i);
}

} // namespace

QString RetiraAcento(const QString &texto) { return textoPlano(texto); }

QString TiraEspacoDuplo(const QString &texto) {
  QString s = texto;
  for (qsizetype i = 0; i + 1 < s.size(); ++i)
    if (s[i] == u' ' && s[i + 1] == u' ') s.remove(i + 1, 1);
  return apararBrancos(s);
}

QString EscaparTextoXML(const QString &texto) {
  QString s = texto;
  s.replace(u'&', QStringLiteral("&amp;"));
  s.replace(u'<', QStringLiteral("&lt;"));
  s.replace(u'>', QStringLiteral("&gt;"));
  s.replace(u'"', QStringLiteral("&quot;"));
  return s;
}

QString RemoverTrecho(const QString &texto, const QString &trecho) {
  if (trecho.isEmpty()) return texto;
  QString s = texto;
  while (s.contains(trecho)) s.remove(trecho);
  return s;
}

QString ManterSomenteDigitos(const QString &texto) { return somenteDigitos(texto); }

QString ManterDigitosEVirgula(const QString &texto) {
  return filtrarCaracteres(texto, [](QChar c) { return ehDigitoAscii(c) || c == u','; });
}

QString FiltrarNumeroDecimal(const QString &texto) {
  return filtrarCaracteres(texto, [](QChar c) { return ehDigitoAscii(c) || c == u',' || c == u'.'; });
}

QString TrocarPontoPorVirgula(const QString &texto) {
  if (texto == QLatin1String(" ")) return texto;
  QString s = texto;
  return s.replace(u'.', u',');
}

QString CompletarComEspacos(const QString &texto, int largura, int lado) {
  if (texto.size() >= largura) return texto;
  return lado == 1 ? texto.leftJustified(largura, u' ') : texto.rightJustified(largura, u' ');
}

QString ExtrairCampoSeparado(const QString &texto, const QString &separador, int n) {
  if (n < 1 || separador.size() != 1) return {};
  const QStringList campos = texto.split(separador[0]);
  return n <= campos.size() ? campos[n - 1].trimmed() : QString();
}

QString TextoAntesDoSeparador(const QString &texto, const QString &separador) {
  if (separador.size() != 1 || texto.isEmpty()) return {};
  const qsizetype pos = texto.indexOf(separador[0]);
  return (pos < 0 ? texto : texto.left(pos)).trimmed();
}

QString CapitalizarNome(const QString &texto) {
  QString s = texto;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (i == 0) {
      s[i] = maiuscula(s[i]);
    } else if (s[i - 1] == u' ') {
      if (s[i] != u'd') s[i] = maiuscula(s[i]);
    } else if (s[i - 1] == u'\'') {
      s[i] = maiuscula(s[i]);
      if (i >= 2) s[i - 2] = minuscula(s[i - 2]);
    } else if (s[i] != u' ') {
      s[i] = minuscula(s[i]);
    }
  }
  return s;
}
