#pragma once
// Date-times of the note in the issuer's state: its clock time and its own offset (AM, MT, MS, RO
// and RR are an hour behind Brasília, AC two), so an authority never sees a time in its future.
#include <QDate>
#include <QDateTime>
#include <QString>

// The state's wall-clock date-time at that instant.
QDateTime relogioDaUF(const QString& uf, const QDateTime& instante);
// "YYYY-MM-DDTHH:MM:SS" + the state's offset: the given date with the state's clock time at that
// instant; a null date takes the state's own date.
QString dataHoraDaNota(const QString& uf, const QDate& data, const QDateTime& instante);
