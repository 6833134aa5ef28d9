#pragma once
// pt-BR dates and times ("16/12/2026", "16/12/2026 18:30:05"), independent of locale and time zone.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

QString formatarData(const QDate &data);              // "dd/mm/aaaa"; empty for an invalid date
QString formatarHora(const QTime &hora);              // "hh:mm:ss"; empty for an invalid time
QString formatarDataHora(const QDateTime &dataHora);  // "dd/mm/aaaa hh:mm:ss" in the value's own clock

// "d/m/aaaa" or "d/m/aa" (two-digit years 00-49 are 20xx, 50-99 are 19xx); blanks around ignored.
std::optional<QDate> lerData(const QString &texto);
// "h:m" or "h:m:s".
std::optional<QTime> lerHora(const QString &texto);
// A date, optionally followed by blanks and a time; the result is wall-clock time (Qt::LocalTime).
std::optional<QDateTime> lerDataHora(const QString &texto);
