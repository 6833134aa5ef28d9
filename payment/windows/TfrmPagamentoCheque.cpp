/*
 * Takes a single cheque amount and passes it to the payment on confirmation; a refused amount
 * leaves the window open.
 */
#include "payment/windows/TfrmPagamentoCheque.h"

#include <QLineEdit>

#include "payment/model/Pagamento.h"
#include "payment/windows/Valores.h"

TfrmPagamentoCheque::TfrmPagamentoCheque(QWidget* owner, TPagamentoComposto& pagamento)
    : DialogoPagamento(owner, QStringLiteral("Pagamento com Cheque"), QStringLiteral("frmPagamentoCheque")),
      m_pagamento(pagamento) {
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor"));
  montarBotoes();
  formatarAoSair(edtValor);
}

void TfrmPagamentoCheque::confirmar() {
  // The cheque amount already in the payment is added back: 20,00 left and 50,00 in cheque give
  // 70,00.
  const auto v = valorDaParte(edtValor, m_pagamento.restante() + m_pagamento.cheque.valor, m_pagamento.restante(),
                              QStringLiteral("O valor deve ser maior ou igual a zero"));
  if (!v) return;
  m_pagamento.addPagamentoEmCheque(*v);
  accept();
}
