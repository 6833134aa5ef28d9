#include "payment/windows/TfrmPagamentoCheque.h"

#include <QLineEdit>

#include "payment/model/Pagamento.h"
#include "payment/windows/Valores.h"
#include "platform/ui/MessageService.h"

TfrmPagamentoCheque::TfrmPagamentoCheque(QWidget* owner, TPagamentoComposto& pagamento)
    : DialogoPagamento(owner, QStringLiteral("Pagamento com Cheque"), QStringLiteral("frmPagamentoCheque")),
      m_pagamento(pagamento) {
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor"));
  montarBotoes();
  formatarAoSair(edtValor);
}

void TfrmPagamentoCheque::confirmar() {
  const auto v = lerValor(edtValor->text());
  if (!v) {
    ui::warning(QStringLiteral("Valor inválido!"), ui::captions::atencao());
    return focar(edtValor);
  }
  const Currency espaco = m_pagamento.restante() + m_pagamento.cheque.valor;
  if (*v > espaco || v->isNegative()) {
    ui::warning(*v > espaco ? QStringLiteral("O valor é maior que o que resta a pagar!")
                            : QStringLiteral("O valor deve ser maior ou igual a zero"),
                ui::captions::atencao());
    edtValor->setText(mascara2(m_pagamento.restante()));
    return focar(edtValor);
  }
  m_pagamento.addPagamentoEmCheque(*v);
  accept();
}
