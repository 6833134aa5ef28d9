/*
 * Rearranges XML text by position and by mask into what the DANFE prints, with no state kept
 * between calls.
 */
#include "emission/reports/ConversoresDanfe.h"

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/Currency.h"
#include "platform/core/NumeroBr.h"

QString DataXMLParaTexto(const QString& d) {
  if (d.size() < 10) return d;
  return d.mid(8, 2) + QLatin1Char('/') + d.mid(5, 2) + QLatin1Char('/') + d.left(4);
}

QString FormatarNumeroXML(const QString& numero, int casas) {
  const std::optional<Currency> v = Currency::fromString(TrocarPontoPorVirgula(numero.trimmed()));
  const double valor = v ? v->toDouble() : 0.0;
  QString mascara = QStringLiteral("#,0");
  // Counts other than 0, 1 and 3 to 10 fall back to two places: 12 prints like 2.
  const int decimais = casas == 0 || casas == 1 || (casas >= 3 && casas <= 10) ? casas : 2;
  if (decimais > 0) mascara += QLatin1Char('.') + QString(decimais, QLatin1Char('0'));
  return formatarMascara(mascara, valor);
}

QString MascararDigitos(const QString& numero, const QString& mascara) {
  const QString digitos = ManterSomenteDigitos(numero);
  const int lugares = static_cast<int>(mascara.count(QLatin1Char('0')));
  // With more digits than places the leading ones are dropped: 123456 in a mask of four zeros
  // leaves 3456.
  QString cheio = digitos.right(lugares).rightJustified(lugares, QLatin1Char('0'));
  QString r;
  int i = 0;
  for (const QChar c : mascara) r += c == QLatin1Char('0') ? cheio.at(i++) : c;
  return r;
}
