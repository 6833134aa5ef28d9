#pragma once
// "Pagamento com Cheque": the cheque part as one amount, when cheques are not registered one by
// one. Only Confirm changes the payment; the cheque list is left to the cheque registration.
#include "payment/windows/DialogoPagamento.h"

class TPagamentoComposto;

class TfrmPagamentoCheque : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmPagamentoCheque(QWidget* owner, TPagamentoComposto& pagamento);

  QLineEdit* edtValor = nullptr;

 protected:
  void confirmar() override;

 private:
  TPagamentoComposto& m_pagamento;
};
