#pragma once
// The shared database's procedures about a customer's credit, as functions with the same
// parameters and result columns. Each answers an executed query positioned before its first row.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace esquema {

// The customer's open credit entries (instalments of launches with status "Y" left by returns),
// oldest due date first: columns "Lançamento", "Documento", "Vencimento", "Saldo" (balance above 0).
// OPCAO "P" asks by person; "C" answers one row, column "SALDO": the sum of those balances (the
// customer's available credit). Any other option is refused with DbError.
db::Query SP_CONSULTA_CREDITO(db::Connection& c, const QString& OPCAO, int PESSOA);

// The credit-release figures of a customer (the shop's procedures SP_LIBERACAOVENDAS01 to 04):
//   01 column "dsLimCredito": the customer's credit limit (Cliente.nrLimiteCredito, 0 without one);
//   02 column "Saldo": the open balance of the customer's receivables (credit entries "Y" and
//      cancelled launches left out) falling due up to DATA;
//   03 column "Saldo2": cheques of the customer still to be cashed after DATA (post-dated);
//   04 column "Saldo": cheques of the customer returned by the bank (status "D").
db::Query SP_LIBERACAOVENDAS01(db::Connection& c, int Codigo_Cliente);
db::Query SP_LIBERACAOVENDAS02(db::Connection& c, int CODIGO_CLIENTE, const QDate& DATA);
db::Query SP_LIBERACAOVENDAS03(db::Connection& c, int CODIGO, const QDate& DATA);
db::Query SP_LIBERACAOVENDAS04(db::Connection& c, int CODIGO);

}  // namespace esquema
