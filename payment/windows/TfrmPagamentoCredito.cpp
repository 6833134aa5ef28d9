/*
 * Takes an amount to be paid with the customer's credit and checks it as m_conferencia asks: not
 * at all, against the total balance, or against launches the operator types in. confirmar
 * validates the amount and picks the path; conferirSaldo finishes the window itself, while
 * referenciar returns the launches for confirmar to store. A database error in either look-up
 * leaves the payment unchanged.
 */
#include "payment/windows/TfrmPagamentoCredito.h"

#include <QLineEdit>

#include "payment/model/CreditoCliente.h"
#include "payment/model/Pagamento.h"
#include "payment/windows/Valores.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

TfrmPagamentoCredito::TfrmPagamentoCredito(QWidget* owner, db::Connection& conexao, TPagamentoComposto& pagamento,
                                           int cliente, ConferenciaCredito conferencia)
    : DialogoPagamento(owner, QStringLiteral("Pagamento com Crédito"), QStringLiteral("frmPagamentoCredito")),
      m_conexao(conexao), m_pagamento(pagamento), m_cliente(cliente), m_conferencia(conferencia) {
  edtValor = caixaValor(QStringLiteral("edtValor"), QStringLiteral("Valor do crédito"));
  montarBotoes();
  formatarAoSair(edtValor);
}

void TfrmPagamentoCredito::confirmar() {
  const auto v = valorDaParte(edtValor, m_pagamento.restante() + m_pagamento.credito.valor, m_pagamento.restante(),
                              QStringLiteral("O valor deve ser maior ou igual a zero"));
  if (!v) return;
  if (m_conferencia == ConferenciaCredito::Livre) {
    m_pagamento.addPagamentoEmCredito(*v);
    return accept();
  }
  // Zero needs no look-up; it also drops launches referenced by an earlier confirmation.
  if (v->isZero()) {
    m_pagamento.addPagamentoEmCredito(Currency());
    m_pagamento.credito.listaDeCredito.clear();
    return accept();
  }
  Currency referenciado;
  QList<TCredito> creditos;
  try {
    if (m_conferencia == ConferenciaCredito::Saldo) return conferirSaldo(*v);
    creditos = referenciar(*v, referenciado);
  } catch (const db::DbError& e) {
    // the look-up failed: shown, and the payment stays as it was
    ui::error(e.databaseText(), ui::captions::atencao());
    return focar(edtValor);
  }
  // No balance was referenced, so the window stays open and the payment is unchanged.
  if (referenciado <= Currency()) return;
  // The box is read again because referenciar may have lowered it to the sum of the launches.
  m_pagamento.addPagamentoEmCredito(valorOuZero(edtValor->text()));
  m_pagamento.credito.listaDeCredito = std::move(creditos);
  accept();
}

void TfrmPagamentoCredito::conferirSaldo(Currency valor) {
  // Rounded to cents before the comparison, so the balance compared is the one shown in the
  // message.
  const Currency saldo = saldoCreditoCliente(m_conexao, m_cliente).arredondado(2);
  if (saldo >= valor) {
    m_pagamento.addPagamentoEmCredito(valor);
    return accept();
  }
  ui::information(QStringLiteral("Crédito insuficiente. Valor de crédito disponível : R$ ") + mascara2(saldo),
                  ui::captions::atencao());
  edtValor->setText(QStringLiteral("0,00"));
  focar(edtValor);
}

QList<TCredito> TfrmPagamentoCredito::referenciar(Currency valor, Currency& a) {
  // Other companies reference launches without weighing their balances against the amount.
  const Currency w = m_conferencia == ConferenciaCredito::LancamentosSemSaldo ? Currency() : valor;
  QList<TCredito> creditos;
  QStringList usados;
  a = Currency();
  for (;;) {
    const QString lancamento = ui::inputBox(QStringLiteral("Referenciamento do Crédito."),
                                            QStringLiteral("Digite o número do lançamento de crédito:"))
                                   .trimmed();
    // An empty entry, which skips the look-up, is treated like a launch that was not found.
    const auto credito = lancamento.isEmpty() ? std::nullopt : creditoDoLancamento(m_conexao, lancamento, m_cliente);
    if (!credito) {
      ui::warning(QStringLiteral("Crédito não localizado."), ui::captions::atencao());
      focar(edtValor);
    } else if (usados.contains(lancamento)) {
      ui::information(QStringLiteral("O crédito referente ao lançamento: ") + lancamento +
                          QStringLiteral(" já está sendo usado!"),
                      ui::captions::atencao());
      // Asks for another number at once, skipping the question below; the repeated launch is not
      // counted twice.
      continue;
    } else {
      TCredito c;
      c.lancamento = lancamento;
      c.documento = credito->documento;
      c.vencimento = credito->vencimento;
      // Uses the whole balance or just what is still missing. For 100,00, a launch of 60,00 is
      // used in full and a second of 70,00 gives only 40,00.
      c.usouTotal = w - a >= credito->saldo;
      c.valor = c.usouTotal ? credito->saldo : w - a;
      creditos << c;
      usados << lancamento;
      // Adds the full balance, not the part used, so in that example `a` ends at 130,00.
      a += credito->saldo;
    }
    // When w is zero this holds after the first entry, found or not, so only one launch is asked
    // for.
    if (a >= w) {
      edtValor->setText(mascara2(valorOuZero(edtValor->text())));
      return creditos;
    }
    if (!ui::confirm(QStringLiteral("Crédito lançado: R$ ") + mascara2(a) + QStringLiteral("\rDeseja lançar outro crédito?"),
                     ui::captions::confirmacao())) {
      // Stopping short lowers the payment to what was referenced: 60,00 found for 100,00 leaves
      // 60,00 in the box.
      edtValor->setText(mascara2(a));
      return creditos;
    }
  }
}
