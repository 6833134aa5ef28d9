#pragma once
// The national holidays and the business-day test used by card settlements and instalment
// due dates. Pure functions of the date; the movable feasts follow Easter Sunday.
#include <QDate>
#include <QList>

// Named apart from the fiscal framework's business-day test, which knows no holidays.
namespace calendario {

QDate DomingoDePascoa(int ano);
// The twelve national holidays of the year, fixed ones first, then Good Friday, Carnival
// Tuesday and Monday and Corpus Christi.
QList<QDate> FeriadosNacionais(int ano);
bool EhFeriado(const QDate& data);
// False on Saturdays, Sundays and national holidays.
bool EhDiaUtil(const QDate& data);

}  // namespace calendario
