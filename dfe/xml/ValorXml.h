#pragma once

// Conversions of the tagged values handed to the XML writer.

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace ValorXml {

// Text of any value: numbers with "." and up to 15 significant digits, dates in ISO form.
QString paraTexto(const QVariant &valor);
qint64 paraInteiro(const QVariant &valor, bool *ok);
double paraDouble(const QVariant &valor, bool *ok);
// QDateTime, QDate, ISO text or a day count since 1899-12-30; invalid when it is none of them.
QDateTime paraDataHora(const QVariant &valor);
QTime paraHora(const QVariant &valor);
bool paraBooleano(const QVariant &valor);

}  // namespace ValorXml
