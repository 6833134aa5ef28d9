#pragma once

// Date formatting and reading independent of the machine's locale and time zone, and business days.
// A null QDateTime stands for "no date". Date-times are wall-clock values: their own fields are
// formatted and compared, never converted between zones.

#include <QDate>
#include <QDateTime>
#include <QString>

// Mask letters in either case: DD day, MM month, YYYY/YY year, hh hour, nn minute, ss second, zzz
// milliseconds; "/" prints "/", ":" prints ":", text in quotes is copied.
QString FormatarDataHora(const QDateTime &dataHora, const QString &mascara = QStringLiteral("DD/MM/YYYY hh:nn:ss"));
QString FormatarData(const QDate &data, const QString &mascara = QStringLiteral("DD/MM/YYYY"));
// "0" and "" give a null date-time; "-" and "/" both separate the date; the day, month and year order
// follows the mask (default DD/MM/YYYY). Raises EFxErroConversao on text that is not a date.
QDateTime TextoParaDataHora(const QString &texto, const QString &mascara = QString());
QDateTime TextoParaDataHoraOuPadrao(const QString &texto, const QString &mascara, const QDateTime &padrao);
// "yyyymmddhhnnss"; any invalid part gives a null date-time.
QDateTime TextoCompactoParaDataHora(const QString &texto);
QString DataHoraParaTextoCompacto(const QDateTime &dataHora);

bool EhDiaUtil(const QDate &data);
int ContarDiasUteis(const QDateTime &dataInicial, const QDateTime &dataFinal);
QDate SomarDiasUteis(const QDate &data, int dias);

// Builds a wall-clock date-time (Qt::LocalTime, as the rest of the program holds them).
QDateTime DataHoraLocal(const QDate &data, const QTime &hora);
