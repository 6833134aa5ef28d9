#pragma once
// "Pagamento com PIX ou transferência": a deposit, PIX or transfer into one of the shop's bank
// accounts. Transfers add to their part; only Confirm changes the payment.
#include "payment/windows/DialogoPagamento.h"

class QButtonGroup;
class QComboBox;
class TPagamentoComposto;

class TfrmPagamentoTransferencia : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmPagamentoTransferencia(QWidget* owner, TPagamentoComposto& pagamento, bool usaControleBancario);

  QLineEdit* edtValor = nullptr;
  QComboBox* CbnmBanco = nullptr;
  QComboBox* CbConta = nullptr;
  QButtonGroup* rgTipo = nullptr;

 protected:
  void confirmar() override;

 private:
  void CbnmBancoChange();
  TPagamentoComposto& m_pagamento;
  bool m_controleBancario;
};
