#pragma once
// What the store-credit part reads of the database: the customer's due-date rule, the grace
// days, the store's branch and keys, the server's clock. Database errors reach the caller.
#include <QDateTime>
#include <QString>

#include "payment/model/Parcelas.h"

namespace db {
class Connection;
}

// Kind and the two due days of the customer; "I", 0, 0 without a row.
QString getTipoVencimento(db::Connection& c, int cdCliente, int& vencimento1, int& vencimento2);
// The rule with the grace days and the store's customer key for kind "4".
RegraVencimento lerRegraVencimento(db::Connection& c, int cdCliente);
int diasCarencia(db::Connection& c);      // 5 when not set
QString getRamoAtividade(db::Connection& c);
QString getFlagEmpresa(db::Connection& c);  // upper case
QString getFlagCNPJ(db::Connection& c);     // upper case

// The settings listing the company CNPJs whose kind "4" runs by their own rule.
inline const char* kChaveVencimentoA = "VencimentoDoisDiasA";
inline const char* kChaveVencimentoB = "VencimentoDoisDiasB";
