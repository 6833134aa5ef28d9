#pragma once
// "Pagamento com Dinheiro": the cash part with the amount tendered, from which the change is
// computed. Refusals keep the window open with the box at fault selected; only Confirm changes
// the payment. A blank tendered amount counts as the cash amount (no change).
#include "payment/windows/DialogoPagamento.h"

class TPagamentoComposto;

class TfrmPagamentoDinheiro : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmPagamentoDinheiro(QWidget* owner, TPagamentoComposto& pagamento);

  QLineEdit* edtValor = nullptr;
  QLineEdit* edtRecebido = nullptr;

  void btnConfirmarClick() { confirmar(); }

 protected:
  void confirmar() override;
  void aoSair(QLineEdit* caixa) override;

 private:
  TPagamentoComposto& m_pagamento;
};
