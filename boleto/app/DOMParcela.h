#pragma once
// One open receivable (or payable) instalment of a customer, as the slip form lists it. Plain data;
// the customer is the caller's object, not owned.
#include "domain/model/DOMPessoa.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>

enum class TTipoParcela { tpReceber, tpPagar };

struct TParcela {
  Currency desconto;
  Currency acrescimo;  // the sale's increment
  Currency valor;      // the instalment's value with its own increment
  QString numeroBoleto;  // nosso número of the last slip issued for it; empty when none
  QString documento;
  QDate vencimento;
  Currency amortizado;
  QDate emissao;  // the sale's issue date
  Currency saldo;  // valor - amortizado - desconto
  QString lancamento;
  QString parcela;  // the instalment's number within the sale
  QString dsStatus;
  bool selecionadaParaBoleto = false;
  TPessoa* pessoa = nullptr;
  QString observacao;
};
