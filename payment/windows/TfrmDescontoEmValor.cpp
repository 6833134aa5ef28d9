/*
 * Takes the net total wanted for a sale and works out the discount in money, negative when the
 * total goes up. The result is written to m_valorDesconto, a reference to the caller's own
 * variable. confirmar() checks the typed value and leaves the release and the writing to
 * aplicar().
 */
#include "payment/windows/TfrmDescontoEmValor.h"

#include <QLineEdit>
#include <QPushButton>

#include "payment/model/Pagamento.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/LiberacaoDesconto.h"
#include "payment/windows/Valores.h"
#include "platform/ui/MessageService.h"

TfrmDescontoEmValor::TfrmDescontoEmValor(QWidget* owner, Currency valor, Currency& valorDesconto, Currency valorItens,
                                         TPagamentoComposto& pagamento, ContextoPagamento& contexto)
    : DialogoPagamento(owner, QStringLiteral("Alterar o total da venda em R$"), QStringLiteral("frmDescontoEmValor")),
      m_valor(valor),
      m_valorTotalItens(valorItens),
      m_valorDesconto(valorDesconto),
      m_pagamento(pagamento),
      m_contexto(contexto) {
  edtValorLiquido = caixaValor(QStringLiteral("edtValorLiquido"), QStringLiteral("Valor líquido"));
  edtValorLiquido->setToolTip(QStringLiteral(
      "Digite o valor do total da venda que o sistema vai fazer o cálculo do desconto para você."));
  edtValorBruto = caixaValor(QStringLiteral("edtValorBruto"), QStringLiteral("SubTotal"));
  edtValorBruto->setToolTip(QStringLiteral("Sub Total da venda"));
  edtValorBruto->setEnabled(false);
  montarBotoes();
  edtValorBruto->setText(mascara2(valor));
  // Opens on the net total in force: 200 with a discount of 15 shows 185.
  edtValorLiquido->setText(mascara2(valor - valorDesconto));
  setTabOrder(edtValorLiquido, btnConfirmar);
}

bool TfrmDescontoEmValor::aplicar(Currency b, Currency v) {
  // Percentage of the gross value: 200 down to 180 gives 10, and 200 up to 220 gives -10. A zero
  // gross value gives 0, which avoids the division.
  const Currency x = b.isZero() ? Currency() : (b - v) * Currency::fromInt(100) / b;
  // Returns before anything is written, so a refused release leaves the caller's discount as it
  // was.
  if (!liberarDesconto(*m_contexto.direitos, x, mascara4(x))) return false;
  m_valorDesconto = m_valor - v;
  m_contexto.venda->fixarPrecoOriginal();
  return true;
}

void TfrmDescontoEmValor::confirmar() {
  const QString aviso = QStringLiteral("Valor inválido");
  const Currency v = valorOuZero(edtValorLiquido->text());
  if (v <= Currency()) {
    ui::warning(QStringLiteral("O valor líquido deve ser maior que zero."), aviso);
    return focar(edtValorLiquido);
  }
  // The amount already taken by card is the lowest total allowed: with 80 on the card, 80 passes
  // and 79 does not.
  if (m_pagamento.cartao.valor > Currency() && v < m_pagamento.cartao.valor) {
    ui::warning(QStringLiteral("Para valores abaixo de R$ ") + mascara2(m_pagamento.cartao.valor) +
                    QStringLiteral(". Será necessário o cancelamento do recebimento em cartão."), aviso);
    return focar(edtValorLiquido);
  }
  const Currency b = valorOuZero(edtValorBruto->text());
  // Asked only when the new total exceeds the value of the items, with No as the default button.
  if (v > m_valorTotalItens &&
      ui::ask(QStringLiteral("Confirma a alteração do valor dessa venda? Caso seja confirmado, os preços dos produtos "
                             "desse lançamento serão alterados."),
              ui::captions::aviso(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}, ui::Button::No) !=
          ui::Button::Yes) {
    m_valorDesconto = Currency();
    return accept();
  }
  if (aplicar(b, v)) accept();
}
