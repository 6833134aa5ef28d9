/*
 * Takes the cash part of a payment and the money handed over, checking both before the payment
 * object is touched. The constructor builds the two boxes and registers them with formatarAoSair,
 * and aoSair copies the cash amount into the tendered one. confirmar parses both texts and runs
 * its checks in turn; a failed check warns, focuses a box and returns, and when all pass the two
 * amounts are stored and the dialog is accepted.
 */
#include "payment/windows/TfrmPagamentoDinheiro.h"

#include <QLineEdit>

#include "payment/model/Pagamento.h"
#include "payment/windows/Valores.h"
#include "platform/ui/MessageService.h"

namespace {

void avisar(const QString& texto) { ui::warning(texto, ui::captions::atencao()); }

}  // namespace

TfrmPagamentoDinheiro::TfrmPagamentoDinheiro(QWidget* owner, TPagamentoComposto& pagamento)
    : DialogoPagamento(owner, QStringLiteral("Pagamento com Dinheiro"), QStringLiteral("frmPagamentoDinheiro")),
      m_pagamento(pagamento) {
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor a pagar"));
  edtRecebido = caixaValor(QStringLiteral("edtRecebido"), QStringLiteral("Valor recebido"));
  edtRecebido->setToolTip(
      QStringLiteral("Digite o valor entregue em dinhero pelo cliente para que o sistema calcule o troco"));
  montarBotoes();
  formatarAoSair(edtValor);
  formatarAoSair(edtRecebido);
}

void TfrmPagamentoDinheiro::aoSair(QLineEdit* caixa) {
  // The tendered amount starts equal to the cash amount each time the cash amount is left.
  if (caixa == edtValor) edtRecebido->setText(edtValor->text());
}

void TfrmPagamentoDinheiro::confirmar() {
  const auto v = lerValor(edtValor->text());
  if (!v) {
    avisar(QStringLiteral("Valor inválido!"));
    return focar(edtValor);
  }
  // A blank box makes t the same value as v, so the later test of t against v cannot fail.
  const bool semRecebido = edtRecebido->text().trimmed().isEmpty();
  const auto t = semRecebido ? v : lerValor(edtRecebido->text());
  if (!t) {
    avisar(QStringLiteral("Valor inválido!"));
    return focar(edtRecebido);
  }
  // Cash already recorded counts as room too: with 30,00 left and 20,00 in cash recorded, up to
  // 50,00 is accepted.
  const Currency espaco = m_pagamento.restante() + m_pagamento.dinheiro.valor;
  if (*v > espaco || v->isNegative()) {
    avisar(*v > espaco ? QStringLiteral("O valor é maior que o que resta a pagar!")
                       : QStringLiteral("O pagamento em dinheiro deve ser maior ou igual a zero"));
    edtValor->setText(mascara2(m_pagamento.restante()));
    return focar(edtValor);
  }
  // Change is given only out of cash paid: money handed over needs a cash amount.
  if (v->isZero() && !t->isZero()) {
    avisar(QStringLiteral("Informe o valor pago em dinheiro para receber um valor e calcular o troco."));
    edtRecebido->setText(mascara2(Currency()));
    edtValor->setText(mascara2(m_pagamento.restante() + m_pagamento.dinheiro.valor));
    return focar(edtValor);
  }
  // With 50,00 to pay and 40,00 handed over, the box is put back to 50,00. Zero in both boxes gets
  // through.
  if (*t < *v) {
    avisar(QStringLiteral("O valor recebido deve ser maior ou igual ao pagamento em dinheiro para que o troco seja "
                          "calculado corretamente"));
    edtRecebido->setText(mascara2(*v));
    return focar(edtRecebido);
  }
  m_pagamento.addPagamentoEmDinheiro(*v, *t);
  accept();
}
