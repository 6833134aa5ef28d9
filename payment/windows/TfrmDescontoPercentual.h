#pragma once
// "DESCONTO EM %": the discount of the whole sale as a percentage of the items that may take
// one. A confirmation drops the payment's parts (cards kept) and writes the discount value.
#include "payment/windows/DialogoPagamento.h"

#include "platform/core/Currency.h"

class TPagamentoComposto;
struct ContextoPagamento;

class TfrmDescontoPercentual : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmDescontoPercentual(QWidget* owner, Currency valor, Currency& valorDesconto, TPagamentoComposto& pagamento,
                         ContextoPagamento& contexto);

  QLineEdit* edtDesconto = nullptr;

 protected:
  void confirmar() override;
  void cancelar() override;

 private:
  Currency m_valor;
  Currency& m_valorDesconto;
  TPagamentoComposto& m_pagamento;
  ContextoPagamento& m_contexto;
};
