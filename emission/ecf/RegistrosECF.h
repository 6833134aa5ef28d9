#pragma once
// The fiscal printer's PAF records in the shop's database: R1 written once per serial number, and the
// state of a coupon in the day closes (R4) that the coupon cancellation asks for.
#include <QString>

#include "emission/ecf/IdentificacaoECF.h"

namespace db {
class Connection;
}

bool existeR1(db::Connection& c, const QString& serie);
// In its own transaction; raises db::DbError when the row could not be stored (rolled back).
void gravarR1(db::Connection& c, const RegistroR1& r);
// 0: recorded and not cancelled; 1: recorded as cancelled; 2: not recorded (the newest movement counts).
int estadoCupomNoR4(db::Connection& c, const QString& caixa, int coo, const QString& serie);
