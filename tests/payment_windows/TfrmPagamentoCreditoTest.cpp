/*
 * Works the window that pays with a customer's credit, opened by F9 from the payment window. The
 * fixture writes credit launches to the database, and venda.conferencia selects how they are
 * checked: against the customer's whole balance, launch by launch by number, or not at all.
 * pagarComCredito() queues the handler, opens the window and returns the payment window, after
 * which the tests read the credit part of the current payment. The sale's settings therefore have
 * to be in place before it is called.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QPushButton>

#include "payment/windows/TfrmPagamento.h"
#include "payment/windows/TfrmPagamentoCredito.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

class TfrmPagamentoCreditoTest : public JanelaPagamentoBase {
 protected:
  void SetUp() override {
    JanelaPagamentoBase::SetUp();
    // The customer of the sale, and the default owner of the launches that credito() creates.
    venda.cliente = 9;
  }
  // A credit launch of the customer (status "Y", left by a return) with one open instalment.
  void credito(const char* lancamento, const char* saldo, int pessoa = 9) {
    auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES (:l, :p, 'Y')");
    l.bind("l", lancamento).bind("p", pessoa).exec();
    // The document is the launch number with "/1" added, so launch 500 gives 500/1, which a test
    // below compares.
    auto q = conn().query("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, "
                          "dtVencimento) VALUES (:l, :p, 'Y', 1, :d, :v, :venc)");
    q.bind("l", lancamento).bind("p", pessoa).bind("d", QString::fromLatin1(lancamento) + "/1").bind("v", R(saldo));
    q.bind("venc", QDateTime(QDate(2026, 11, 30), QTime(0, 0))).exec();
  }
  // F9 on the payment window of a sale of that amount; the credit window worked by `trabalho`.
  std::unique_ptr<TfrmPagamento> pagarComCredito(const char* venda, const std::function<void(TfrmPagamentoCredito&)>& trabalho) {
    auto j = std::make_unique<TfrmPagamento>(nullptr, conn(), contexto, R(venda), Currency(), true);
    operador::mostrar(*j);
    // Capturing by reference is enough, because F9 and verify() both finish before this function
    // returns.
    roteiro.expectModal([&](QDialog& d) {
      auto& c = dynamic_cast<TfrmPagamentoCredito&>(d);
      operador::mostrar(c);
      trabalho(c);
      return voltar(c);
    });
    teclar(Qt::Key_F9);
    roteiro.verify();
    return j;
  }
};

TEST_P(TfrmPagamentoCreditoTest, TheBalanceTakesEightyAndRefusesEightyAndOneCent) {
  credito("500", "50,00");
  credito("501", "30,00");
  // Must not count: the balance of customer 9 is 50,00 + 30,00 = 80,00, and with this launch it
  // would be 179,00.
  credito("502", "99,00", 10);  // another customer's
  auto j = pagarComCredito("100,00", [&](TfrmPagamentoCredito& c) {
    EXPECT_EQ(c.windowTitle(), "Pagamento com Crédito");
    EXPECT_EQ(c.edtValor->text(), "100,00");  // what is left to pay
    // One cent over the balance. The refusal sets the box to 0,00 and leaves the payment as it
    // was, and the exact 80,00 then passes.
    preencher(c.edtValor, "80,01");
    roteiro.expectMessage(Button::Ok).text("Crédito insuficiente. Valor de crédito disponível : R$ 80,00");
    teclar(Qt::Key_F2);
    EXPECT_EQ(c.edtValor->text(), "0,00");
    EXPECT_EQ(pagamentoAtual()->credito.valor, Currency());
    preencher(c.edtValor, "80,00");
    teclar(Qt::Key_F2);
  });
  EXPECT_EQ(pagamentoAtual()->credito.valor, R("80,00"));
  EXPECT_EQ(j->lblCredito->text(), "80,00");
  // 20,00 of the sale is still open, so it cannot be confirmed yet.
  EXPECT_FALSE(j->btnConfirmar->isEnabled());
}

TEST_P(TfrmPagamentoCreditoTest, LaunchByLaunchSixtyThenSeventyKeepsSixtyAndForty) {
  // Switches from the whole balance to launches referenced by number; set before the window opens.
  venda.conferencia = ConferenciaCredito::Lancamentos;
  credito("500", "60,00");
  credito("501", "70,00");
  pagarComCredito("100,00", [&](TfrmPagamentoCredito& c) {
    // The answers are used in this order. 500 brings 60,00; 500 again is refused and the number is
    // asked for once more; 999 is not found, which leads back to the question with the sum still
    // at 60,00. 501 holds 70,00, but just 40,00 is open, so the sum reaches 100,00 and no further
    // question comes.
    roteiro.expectInput(QString("500")).text("Digite o número do lançamento de crédito:");
    roteiro.expectMessage(Button::Yes).text("Crédito lançado: R$ 60,00\rDeseja lançar outro crédito?");
    roteiro.expectInput(QString("500"));  // the same launch again
    roteiro.expectMessage(Button::Ok).text("O crédito referente ao lançamento: 500 já está sendo usado!");
    roteiro.expectInput(QString("999"));  // no such launch
    roteiro.expectMessage(Button::Ok).text("Crédito não localizado.");
    roteiro.expectMessage(Button::Yes).text("Crédito lançado: R$ 60,00\rDeseja lançar outro crédito?");
    roteiro.expectInput(QString("501"));
    operador::clicar(c.btnConfirmar);
  });
  const TPagamentoEmCredito& credito = pagamentoAtual()->credito;
  EXPECT_EQ(credito.valor, R("100,00"));
  ASSERT_EQ(credito.listaDeCredito.size(), 2);
  EXPECT_EQ(credito.listaDeCredito[0].lancamento + " " + credito.listaDeCredito[0].documento, "500 500/1");
  EXPECT_EQ(credito.listaDeCredito[0].valor, R("60,00"));
  // usouTotal tells whether the launch was used up: 60,00 of 60,00 is, 40,00 of 70,00 is not.
  EXPECT_TRUE(credito.listaDeCredito[0].usouTotal);
  EXPECT_EQ(credito.listaDeCredito[1].valor, R("40,00"));
  EXPECT_FALSE(credito.listaDeCredito[1].usouTotal);
  EXPECT_EQ(credito.listaDeCredito[1].vencimento.date(), QDate(2026, 11, 30));
}

TEST_P(TfrmPagamentoCreditoTest, StoppingShortTakesWhatWasReferencedAndNothingFoundKeepsTheWindow) {
  venda.conferencia = ConferenciaCredito::Lancamentos;
  credito("500", "25,00");
  pagarComCredito("100,00", [&](TfrmPagamentoCredito& c) {
    roteiro.expectInput(QString("777"));
    roteiro.expectMessage(Button::Ok).text("Crédito não localizado.");
    // Answering No ends the round with nothing referenced, so there is no credit to take and the
    // window stays open.
    roteiro.expectMessage(Button::No).text("Crédito lançado: R$ 0,00\rDeseja lançar outro crédito?");
    teclar(Qt::Key_F2);
    EXPECT_TRUE(c.isVisible());  // nothing referenced: the window stays, the payment unchanged
    EXPECT_EQ(pagamentoAtual()->credito.valor, Currency());
    EXPECT_EQ(c.edtValor->text(), "0,00");  // what was referenced
    // The box was left at 0,00, so the amount has to be typed again before the second round.
    preencher(c.edtValor, "100,00");
    roteiro.expectInput(QString("500"));
    roteiro.expectMessage(Button::No).text("Crédito lançado: R$ 25,00\rDeseja lançar outro crédito?");
    operador::clicar(c.btnConfirmar);
  });
  // The part takes the 25,00 that was referenced, not the 100,00 typed in the box.
  EXPECT_EQ(pagamentoAtual()->credito.valor, R("25,00"));
  ASSERT_EQ(pagamentoAtual()->credito.listaDeCredito.size(), 1);
  EXPECT_TRUE(pagamentoAtual()->credito.listaDeCredito[0].usouTotal);

  // a credit of 0,00 empties the part and its list
  pagarComCredito("100,00", [&](TfrmPagamentoCredito& c) {
    EXPECT_EQ(c.edtValor->text(), "100,00");  // a new payment: nothing of the earlier window's
    preencher(c.edtValor, "0");
    teclar(Qt::Key_F2);
  });
  EXPECT_TRUE(pagamentoAtual()->credito.listaDeCredito.isEmpty());
}

TEST_P(TfrmPagamentoCreditoTest, LoyaltyItemsAndRoomAreRefusedAndTheConfiguredCompanyTakesAnyAmount) {
  venda.fidelizado = R("10,00");
  auto j = std::make_unique<TfrmPagamento>(nullptr, conn(), contexto, R("50,00"), Currency(), true);
  operador::mostrar(*j);
  // F9 has to bring this message in place of the credit window, so no modal is queued.
  roteiro.expectMessage(Button::Ok).text(
      "Esta venda possoui um produto oriundo do programa de filelidade, com isso, não é permidito pagar com crédito.");
  teclar(Qt::Key_F9);
  roteiro.verify();
  // The first payment window is closed before pagarComCredito() opens its own.
  j.reset();
  venda.fidelizado = Currency();
  // With this setting the customer's balance is not consulted, but the amount must still lie
  // between zero and what is left to pay.
  venda.conferencia = ConferenciaCredito::Livre;
  pagarComCredito("50,00", [&](TfrmPagamentoCredito& c) {
    preencher(c.edtValor, "50,01");
    roteiro.expectMessage(Button::Ok).text("O valor é maior que o que resta a pagar!");
    teclar(Qt::Key_F2);
    // A refusal for too much restores the open amount, unlike the refusal for lack of balance,
    // which sets the box to 0,00.
    EXPECT_EQ(c.edtValor->text(), "50,00");
    preencher(c.edtValor, "-1");
    roteiro.expectMessage(Button::Ok).text("O valor deve ser maior ou igual a zero");
    teclar(Qt::Key_F2);
    preencher(c.edtValor, "50,00");
    teclar(Qt::Key_F2);  // no customer credit at all, and still taken
  });
  EXPECT_EQ(pagamentoAtual()->credito.valor, R("50,00"));
}

QUELVAR_BOTH_DATABASES(TfrmPagamentoCreditoTest);

}  // namespace
