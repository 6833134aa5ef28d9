#pragma once
// "Alterar o total da venda em R$": the net total wanted for the sale, which gives a discount or,
// above the products' value, an increase. Refusals keep the dialog and the discount as they were.
#include "payment/windows/DialogoPagamento.h"

#include "platform/core/Currency.h"

class TPagamentoComposto;
struct ContextoPagamento;

class TfrmDescontoEmValor : public DialogoPagamento {
  Q_OBJECT
 public:
  TfrmDescontoEmValor(QWidget* owner, Currency valor, Currency& valorDesconto, Currency valorItens,
                      TPagamentoComposto& pagamento, ContextoPagamento& contexto);

  QLineEdit* edtValorLiquido = nullptr;
  QLineEdit* edtValorBruto = nullptr;

 protected:
  void confirmar() override;

 private:
  bool aplicar(Currency bruto, Currency liquido);
  Currency m_valor, m_valorTotalItens;
  Currency& m_valorDesconto;
  TPagamentoComposto& m_pagamento;
  ContextoPagamento& m_contexto;
};
