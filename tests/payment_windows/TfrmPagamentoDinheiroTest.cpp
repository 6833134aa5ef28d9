/*
 * Works the cash window, which takes the amount paid in cash and the money handed over, and
 * derives the change from the two. The window is opened directly on a payment the test prepares,
 * without the payment window behind it. Leaving the amount box copies its value to the tendered
 * box, and F2 or the confirm button checks both before anything is written. After a refusal the
 * tests look at three things: the text put back in the box, the focus and the untouched payment.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QPushButton>

#include "payment/windows/TfrmPagamentoDinheiro.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

class TfrmPagamentoDinheiroTest : public JanelaPagamentoBase {};

TEST_P(TfrmPagamentoDinheiroTest, TenderedBelowTheCashIsRefusedThenTheChangeIsKept) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("42,30");
  TfrmPagamentoDinheiro j(nullptr, p);
  // Filled by the test, since no payment window is there to propose the amount.
  j.edtValor->setText("42,30");
  operador::mostrar(j);
  operador::clicar(j.edtValor);
  teclar(Qt::Key_Return);  // leaving the amount puts it into the tendered box
  EXPECT_EQ(QApplication::focusWidget(), j.edtRecebido);
  EXPECT_EQ(j.edtRecebido->text(), "42,30");
  // Selects the proposed value so that the typed one replaces it and is not added to it.
  selecionarTudo();
  operador::digitar("40,00");
  roteiro.expectMessage(Button::Ok)
      .text("O valor recebido deve ser maior ou igual ao pagamento em dinheiro para que o troco seja calculado corretamente")
      .caption("Atenção");
  teclar(Qt::Key_F2);
  // The tendered box goes back to the cash amount, and nothing has reached the payment.
  EXPECT_EQ(j.edtRecebido->text(), "42,30");
  EXPECT_EQ(p.dinheiro.valor, Currency());
  selecionarTudo();
  operador::digitar("50.00");  // the point becomes the decimal comma
  EXPECT_EQ(j.edtRecebido->text(), "50,00");
  operador::clicar(j.btnConfirmar);
  EXPECT_EQ(j.result(), QDialog::Accepted);
  EXPECT_EQ(p.dinheiro.valor, R("42,30"));
  // The change is 50,00 less 42,30, which is 7,70.
  EXPECT_EQ(p.getTrocoEmDinheiro(), R("7,70"));
}

TEST_P(TfrmPagamentoDinheiroTest, RoomLeavesTheCurrentCashOutAndTheRefusalShowsWhatIsOpen) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("100,00");
  // Cash already in the payment is replaced by a new entry, not added to. The limit is therefore
  // the full 100,00, and 100,01 is the first amount over it.
  p.addPagamentoEmDinheiro(R("30,00"), R("30,00"));
  TfrmPagamentoDinheiro j(nullptr, p);
  operador::mostrar(j);
  preencher(j.edtValor, "100,01");
  teclar(Qt::Key_Tab);
  roteiro.expectMessage(Button::Ok).text("O valor é maior que o que resta a pagar!");
  teclar(Qt::Key_F2);
  // The box shows what is open with the earlier cash counted, 100,00 less 30,00, although up to
  // 100,00 would be accepted.
  EXPECT_EQ(j.edtValor->text(), "70,00");
  EXPECT_EQ(QApplication::focusWidget(), j.edtValor);
  operador::digitar("-1");
  roteiro.expectMessage(Button::Ok).text("O pagamento em dinheiro deve ser maior ou igual a zero");
  teclar(Qt::Key_F2);
  // Neither refusal has touched the 30,00 entered before.
  EXPECT_EQ(p.dinheiro.valor, R("30,00"));
  preencher(j.edtValor, "100");
  teclar(Qt::Key_Tab);
  EXPECT_EQ(j.edtValor->text(), "100,00");
  teclar(Qt::Key_F2);
  EXPECT_EQ(p.dinheiro.valor, R("100,00"));
  // The tendered amount follows the new cash amount, so no change is due.
  EXPECT_EQ(p.dinheiro.recebido, R("100,00"));
}

TEST_P(TfrmPagamentoDinheiroTest, BlankTenderedCountsAsTheCashAndBadTextIsRefused) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("20,00");
  TfrmPagamentoDinheiro j(nullptr, p);
  operador::mostrar(j);
  // Two commas cannot be read as an amount, so the text is refused before any comparison with the
  // sale.
  preencher(j.edtValor, "1,2,3");
  roteiro.expectMessage(Button::Ok).text("Valor inválido!");
  teclar(Qt::Key_F2);
  EXPECT_EQ(QApplication::focusWidget(), j.edtValor);
  selecionarTudo();
  operador::digitar("20,00");
  // Emptied after the amount is typed. The blank box then counts as exactly 20,00, which gives no
  // change.
  j.edtRecebido->clear();
  teclar(Qt::Key_F2);
  EXPECT_EQ(p.dinheiro.recebido, R("20,00"));
  EXPECT_EQ(p.getTrocoEmDinheiro(), Currency());
}

// Each money box is selected when it gets the focus: the first key replaces what it shows.
TEST_P(TfrmPagamentoDinheiroTest, MoneyBoxesAreSelectedOnFocusSoTheFirstKeyReplacesThem) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("42,30");
  TfrmPagamentoDinheiro j(nullptr, p);
  j.edtValor->setText("42,30");
  operador::mostrar(j);
  ASSERT_EQ(QApplication::focusWidget(), j.edtValor);
  // Typed without selecting first: if the box were not selected on focus, the 5 would join the
  // 42,30 already there.
  operador::digitar("5");
  EXPECT_EQ(j.edtValor->text(), "5");
  teclar(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), j.edtRecebido);
  // Return formats the 5 as 5,00 and carries it over to the tendered box, which is selected in its
  // turn.
  EXPECT_EQ(j.edtRecebido->text(), "5,00");
  operador::digitar("10");
  EXPECT_EQ(j.edtRecebido->text(), "10");
  teclar(Qt::Key_F2);
  EXPECT_EQ(p.dinheiro.valor, R("5,00"));
  EXPECT_EQ(p.getTrocoEmDinheiro(), R("5,00"));
}

// On a sale already paid by other parts there is no cash to pay: money handed over is refused, no change.
TEST_P(TfrmPagamentoDinheiroTest, TenderedMoneyWithoutACashAmountIsRefused) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("65,40");
  // The transfer covers all of the 65,40, so nothing is left for cash.
  p.addPagamentoEmTransferencia(R("65,40"), QString(), "17", QString());
  TfrmPagamentoDinheiro j(nullptr, p);
  j.edtValor->setText("0,00");
  operador::mostrar(j);
  teclar(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), j.edtRecebido);
  // Without the check, the 20,00 against a cash amount of zero would all count as change.
  operador::digitar("20,00");
  roteiro.expectMessage(Button::Ok)
      .text("Informe o valor pago em dinheiro para receber um valor e calcular o troco.")
      .caption("Atenção");
  teclar(Qt::Key_F2);
  roteiro.verify();
  EXPECT_TRUE(j.isVisible());
  EXPECT_EQ(j.edtRecebido->text(), "0,00");
  // The focus goes to the amount box, since that is the value the message asks for.
  EXPECT_EQ(QApplication::focusWidget(), j.edtValor);
  EXPECT_EQ(p.dinheiro.recebido, Currency());
  EXPECT_EQ(p.getTrocoEmDinheiro(), Currency());
}

TEST_P(TfrmPagamentoDinheiroTest, CancelLeavesThePaymentAsItWas) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("20,00");
  TfrmPagamentoDinheiro j(nullptr, p);
  operador::mostrar(j);
  preencher(j.edtValor, "10,00");
  // F4 closes the window without writing, so the 10,00 typed never reaches the payment.
  teclar(Qt::Key_F4);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(p.dinheiro.valor, Currency());
}

}  // namespace

QUELVAR_BOTH_DATABASES(TfrmPagamentoDinheiroTest);
