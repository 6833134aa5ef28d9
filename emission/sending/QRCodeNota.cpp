/*
 * Takes the text of a note's first qrCode element by regular expression, with or without a CDATA
 * wrapper, and trims it.
 */
#include "emission/sending/QRCodeNota.h"

#include <QRegularExpression>

QString qrCodeDaNota(const QString& xml) {
  static const QRegularExpression qr(QStringLiteral("<qrCode>\\s*(?:<!\\[CDATA\\[)?(.*?)(?:\\]\\]>)?\\s*</qrCode>"),
                                     QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = qr.match(xml);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}
