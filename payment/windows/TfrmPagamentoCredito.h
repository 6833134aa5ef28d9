#pragma once
// "Pagamento com Crédito": the credit part from the customer's credit left by returns, checked
// against the customer's balance or referenced launch by launch, as the shop works. Only Confirm
// changes the payment; a refusal keeps the window open with the amount selected.
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/DialogoPagamento.h"

class TPagamentoComposto;
struct TCredito;
namespace db {
class Connection;
}

class TfrmPagamentoCredito : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmPagamentoCredito(QWidget* owner, db::Connection& conexao, TPagamentoComposto& pagamento, int cliente,
                       ConferenciaCredito conferencia);

  QLineEdit* edtValor = nullptr;

 protected:
  void confirmar() override;

 private:
  void conferirSaldo(Currency valor);
  // Asks for launches until their balances cover the amount or the operator stops; the credits taken.
  QList<TCredito> referenciar(Currency valor, Currency& referenciado);
  db::Connection& m_conexao;
  TPagamentoComposto& m_pagamento;
  int m_cliente;
  ConferenciaCredito m_conferencia;
};
