#pragma once
// The customer's credit the payment's credit part draws on: the available balance, and one credit
// entry looked up by its launch number. Database errors reach the caller as db::DbError.
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

// The customer's open credit balance (the credit procedure's option "C").
Currency saldoCreditoCliente(db::Connection& c, int pessoa);

struct CreditoDoLancamento {
  QString documento;
  QDateTime vencimento;
  Currency saldo;
};
// The first open instalment of the customer's credit launch (status "Y", not cancelled, no agreement).
std::optional<CreditoDoLancamento> creditoDoLancamento(db::Connection& c, const QString& lancamento, int pessoa);
