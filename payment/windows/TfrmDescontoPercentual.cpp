/*
 * Takes a discount as a percentage and hands it back in money through m_valorDesconto, a reference
 * to the caller's variable. A negative percentage is an increase and needs confirmation.
 * confirmar() changes the payment only after the limits and the release have passed, while
 * cancelar() takes back an increase.
 */
#include "payment/windows/TfrmDescontoPercentual.h"

#include <QLineEdit>

#include "payment/model/Pagamento.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/LiberacaoDesconto.h"
#include "payment/windows/Valores.h"
#include "platform/ui/MessageService.h"

TfrmDescontoPercentual::TfrmDescontoPercentual(QWidget* owner, Currency valor, Currency& valorDesconto,
                                               TPagamentoComposto& pagamento, ContextoPagamento& contexto)
    : DialogoPagamento(owner, QStringLiteral("DESCONTO EM %"), QStringLiteral("frmDescontoPercentual")),
      m_valor(valor),
      m_valorDesconto(valorDesconto),
      m_pagamento(pagamento),
      m_contexto(contexto) {
  edtDesconto = caixaValor(QStringLiteral("edtDesconto"), QStringLiteral("Desconto %"));
  montarBotoes();
  // Shows the discount in force as a percentage: 15 on 200 gives 7.5. A zero value gives 0, which
  // avoids the division.
  const Currency atual = (valorDesconto + valor) > Currency() && !valor.isZero()
                             ? (valorDesconto * Currency::fromInt(100) / valor).arredondado(2)
                             : Currency();
  edtDesconto->setText(atual.toString(2, false));
}

void TfrmDescontoPercentual::confirmar() {
  const QString aviso = QStringLiteral("Valor inválido");
  const Currency p = valorOuZero(edtDesconto->text());
  if (p >= Currency::fromInt(100)) {
    ui::warning(QStringLiteral("O desconto deve ser menor que 100"), aviso);
    return focar(edtDesconto);
  }
  if (m_pagamento.cartao.valor > Currency()) {
    // The part not paid by card sets the limit. With an amount and value of 200 and 150 on the
    // card, up to 25 is accepted.
    const Currency c = (m_pagamento.montante() - m_pagamento.cartao.valor) * Currency::fromInt(100) / m_pagamento.valor;
    if (p > c) {
      ui::warning(QStringLiteral("Para desconto acima de ") + mascara2(c) +
                      QStringLiteral("% será necessario cancelar o recebimento em cartão"), aviso);
      return focar(edtDesconto);
    }
  }
  if (p.isNegative() &&
      ui::ask(QStringLiteral("Confirma a venda com acrescimo? Caso seja confirmado, os preços dos produtos deste "
                             "lançamento serão aumentados.\n\nNão será possível o retorno aos preços originais de cada item."),
              ui::captions::aviso(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}, ui::Button::No) !=
          ui::Button::Yes)
    return;
  if (!liberarDesconto(*m_contexto.direitos, p, edtDesconto->text().trimmed())) return focar(edtDesconto);
  // Reached only once the release is granted, so a refusal leaves payment forms and discount
  // alone.
  m_pagamento.excluirFormasDePagamento(false);
  // For a value of 200, 7.5 gives 15.00 and -5 gives -10.00.
  m_valorDesconto = (m_valor * p / Currency::fromInt(100)).arredondado(2);
  accept();
}

void TfrmDescontoPercentual::cancelar() {
  // Goes by the sign in the box, so a discount of zero or more is left as it is.
  if (valorOuZero(edtDesconto->text()).isNegative()) {
    // The increase in force is undone on the open payment.
    const Currency n = m_contexto.venda->valorProdutosNaoPodemTerDesconto();
    // The sign is turned, so -5 is passed as 5. The percentage is asked for before the discount is
    // zeroed below.
    m_contexto.venda->voltarPrecos(-m_pagamento.getDescontoPorcentagem(n).toDouble());
    m_pagamento.valorDesconto = Currency();
  }
  reject();
}
