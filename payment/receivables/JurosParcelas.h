#pragma once
// Interest and fine on a customer's overdue open instalments: the list (future instalments and card
// or agreement entries left out), the charge of each line to the cent, and the save that adds the
// charges in one transaction. The printed simulation is built in memory from the same lines.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

struct ParcelaJuros {
  int parcela = 1;
  QString documento;
  Currency valor, amortizado, saldo;
  QDate vencimento;
  Currency acrescimo, desconto;
  QString observacao;
  int atraso = 0;  // days late at the base date; 0 when not late
  QString lancamento, status;
};

struct FiltroJuros {
  int cliente = 0;
  QDate de, ate;
  QDate dataServidor;  // nothing due after it is listed
  QString lancamento;  // blank: every entry
};

QList<ParcelaJuros> parcelasEmAtraso(db::Connection& c, const FiltroJuros& filtro, const QDate& base);
// The fine once and the daily interest, both on the balance; the fine only when the line is late.
Currency encargoDaParcela(Currency saldo, Currency jurosAoDia, Currency multa, int diasAtraso);
// Every line's charge added to its instalment, its discount and observation (20 characters) set,
// in one transaction; throws db::DbError and leaves nothing on a failure.
void gravarEncargos(db::Connection& c, int cliente, const QList<ParcelaJuros>& linhas);
// The configured daily interest rate (configuracao.nrJurosDia).
Currency jurosAoDiaConfigurado(db::Connection& c);

// What the simulation report prints: the window's captions and its lines with their charges.
struct SimulacaoJuros {
  QString cliente, taxaJuros, multa;
  QDate dataBase;
  QList<ParcelaJuros> linhas;
};
class ImpressaoSimulacaoJuros {
 public:
  virtual ~ImpressaoSimulacaoJuros() = default;
  virtual void imprimir(const SimulacaoJuros& simulacao) = 0;
};
