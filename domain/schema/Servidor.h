#pragma once
// The database server's clock: the time base of documents, audit rows and slips, read at each
// use so that a workstation running past midnight never takes yesterday's date.
#include "platform/db/Connection.h"

#include <QDateTime>

namespace esquema {

QDateTime dataHoraServidor(db::Connection& c);  // throws DbError

}  // namespace esquema
