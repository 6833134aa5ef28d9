#pragma once
// Writes a settlement plan in one write transaction: each touched instalment is read again under
// the lock first, and a balance or state changed since it was listed (another station settled it)
// rolls everything back. Any failure throws and leaves nothing of the settlement; an audit row that
// cannot be written is skipped alone.
#include <QDate>
#include <QString>

#include <stdexcept>

#include "payment/receivables/PlanoBaixa.h"

namespace db {
class Connection;
}

struct ContextoBaixa {
  int cliente = 0;
  QDate dataBaixa;
  QString observacao;
  int usuario = 0;       // the logged-in user
  QDate dataSistema;     // Caixa.dtData
  QString turno;
  int caixa = 0;         // the cash register
  QString contaNumero;   // field 1 of the account line
};

class ParcelaAlterada : public std::runtime_error {
 public:
  explicit ParcelaAlterada(const QString& lancamento)
      : std::runtime_error(("parcela alterada: " + lancamento).toStdString()) {}
};

// The receipt number.
QString gravarBaixa(db::Connection& c, const PlanoBaixa& plano, const ContextoBaixa& ctx);
