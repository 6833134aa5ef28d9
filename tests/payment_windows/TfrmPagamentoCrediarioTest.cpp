/*
 * Works the window that splits a sale into store instalments. Each test passes its payment to the
 * window by reference, so the same object shows whether a refusal left it alone or a confirmation
 * filled p.crediario. The due dates follow one of three paths: a number of days typed once, a
 * fixed day taken from the customer's row, or a box of days per instalment when the configuration
 * asks for it. A kind of charge has to be chosen before F2 gets past its first check.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QComboBox>
#include <QPushButton>

#include "payment/windows/TfrmPagamentoCrediario.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

class TfrmPagamentoCrediarioTest : public JanelaPagamentoBase {
 protected:
  // Creates the person before the customer row with the same key. tipo selects how due dates are
  // reckoned and d1 is the day used by the fixed-day kind; kind "Q" is one the window does not
  // know.
  void cliente(int cd, const char* tipo, int d1) {
    conn().query("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (:cd, 'CLIENTE')").bind("cd", cd).exec();
    conn().query("INSERT INTO Cliente (cdPessoa, dsPublicoPrivado, nrDiaVenc) VALUES (:cd, :t, :d)")
        .bind("cd", cd).bind("t", QString::fromLatin1(tipo)).bind("d", d1).exec();
  }
  void escolherCobranca(TfrmPagamentoCrediario& j) {
    operador::clicar(j.cbxTipoCobranca);  // the list opens; the first key finds the line
    operador::digitar("1");
    teclar(Qt::Key_Return);
  }
};

TEST_P(TfrmPagamentoCrediarioTest, EveryRefusalKeepsTheWindowAndThePayment) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("100,00");
  TfrmPagamentoCrediario j(nullptr, p, 0);
  operador::mostrar(j);
  EXPECT_EQ(j.edtVencimento->text(), "30");  // no customer row: normal, 30 days
  EXPECT_TRUE(j.edtVencimento->isEnabled());
  // Two things are wrong at this point, the missing kind of charge and 150,00 on a sale of 100,00.
  // The kind is reported first, and the amount once a kind is chosen.
  preencher(j.edtValor, "150,00");
  roteiro.expectMessage(Button::Ok).text("Selecione um tipo de cobrança.").caption("Atenção");
  teclar(Qt::Key_F2);
  escolherCobranca(j);
  roteiro.expectMessage(Button::Ok).text("O valor é maior que o que resta a pagar!");
  operador::clicar(j.btnConfirmar);
  // The refusal puts what is left to pay into the box, so the later attempts in this test start
  // from a valid amount.
  EXPECT_EQ(j.edtValor->text(), "100,00");
  // Both values lie just outside the accepted range of 1 to 127.
  const struct {
    const char* parcelas;
    const char* mensagem;
  } casos[] = {{"0", "O número de parcelas deve ser maior que zero!"},
               {"128", "O número de parcelas deve ser no máximo 127!"}};
  for (const auto& c : casos) {
    preencher(j.edtNumParcelas, c.parcelas);
    roteiro.expectMessage(Button::Ok).text(QString::fromUtf8(c.mensagem));
    teclar(Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), j.edtNumParcelas);
  }
  // The highest count allowed, which leaves the zero days as the one remaining reason to refuse.
  preencher(j.edtNumParcelas, "127");
  preencher(j.edtVencimento, "0");
  roteiro.expectMessage(Button::Ok).text("O número de dias para o vencimento deve ser maior que zero!");
  teclar(Qt::Key_F2);
  // None of the refusals above has written to the payment.
  EXPECT_EQ(p.crediario.valor, Currency());
  preencher(j.edtVencimento, "15");
  teclar(Qt::Key_F2);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(p.crediario.numeroParcelas, 127);
  ASSERT_EQ(p.crediario.parcelas.size(), 127);
  // With 15 days typed, neighbouring instalments lie exactly 15 days apart.
  EXPECT_EQ(p.crediario.parcelas[1].dataVencimento.toJulianDay() - p.crediario.parcelas[0].dataVencimento.toJulianDay(), 15);
}

TEST_P(TfrmPagamentoCrediarioTest, FixedDayCustomerHasNoDaysBoxAndAnUnknownKindIsTold) {
  cliente(5, "2", 10);
  cliente(6, "Q", 0);
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("90,00");
  {
    // The inner block destroys this window before the next customer's opens on the same payment.
    TfrmPagamentoCrediario j(nullptr, p, 5);
    operador::mostrar(j);
    // The day comes from the customer's row, so there is nothing to type; the first instalment
    // falls on a 10th.
    EXPECT_FALSE(j.edtVencimento->isEnabled());
    preencher(j.edtValor, "90,00");
    preencher(j.edtNumParcelas, "3");
    escolherCobranca(j);
    teclar(Qt::Key_F2);
    EXPECT_FALSE(j.isVisible());
    ASSERT_EQ(p.crediario.parcelas.size(), 3);
    EXPECT_EQ(p.crediario.parcelas[0].dataVencimento.day(), 10);
  }
  TfrmPagamentoCrediario j(nullptr, p, 6);
  operador::mostrar(j);
  preencher(j.edtValor, "90,00");
  escolherCobranca(j);
  // The message quotes the kind found in the customer's row, and it comes at confirmation, not
  // when the window opens.
  roteiro.expectMessage(Button::Ok).textContains("\"Q\"");
  teclar(Qt::Key_F2);
  EXPECT_TRUE(j.isVisible());
  EXPECT_EQ(p.crediario.parcelas.size(), 3);  // the part of the first customer stays
}

TEST_P(TfrmPagamentoCrediarioTest, TwelveBoxesFollowTheCountAndAnEmptyBoxIsRefused) {
  // Makes sure there is a row, since the UPDATE below changes nothing in an empty table.
  conn().exec("INSERT INTO configuracao (cdConfiguracao) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM configuracao)");
  conn().exec("UPDATE configuracao SET Campo_8 = 'D'");
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("60,00");
  TfrmPagamentoCrediario j(nullptr, p, 0);
  operador::mostrar(j);
  ASSERT_TRUE(j.modoDozeCaixas());
  EXPECT_FALSE(j.edtVencimento->isVisible());
  preencher(j.edtValor, "60,00");
  preencher(j.edtNumParcelas, "3");
  // Leaving the count box opens the day boxes. For a count of 3 these are indexes 0 to 2, so index
  // 3 stays disabled.
  teclar(Qt::Key_Tab);
  EXPECT_TRUE(j.edtNumDias[1]->isEnabled());
  EXPECT_TRUE(j.edtNumDias[2]->isEnabled());
  EXPECT_FALSE(j.edtNumDias[3]->isEnabled());
  preencher(j.edtNumDias[1], "");
  teclar(Qt::Key_Backspace);
  escolherCobranca(j);
  // The message counts from 1 and the array from 0: instalment 2 is edtNumDias[1].
  roteiro.expectMessage(Button::Ok).text("Número de dias da parcela 2 inválido!");
  teclar(Qt::Key_F2);
  EXPECT_EQ(QApplication::focusWidget(), j.edtNumDias[1]);
  EXPECT_EQ(p.crediario.valor, Currency());
  // The refusal has already put the focus in the empty box, so the days are typed without a click.
  operador::digitar("45");
  teclar(Qt::Key_F2);
  EXPECT_FALSE(j.isVisible());
  ASSERT_EQ(p.crediario.parcelas.size(), 3);
  // The second instalment is due after 45 days and the gap is 15, so the first one stands at 30.
  EXPECT_EQ(p.crediario.parcelas[1].dataVencimento.toJulianDay() - p.crediario.parcelas[0].dataVencimento.toJulianDay(), 15);
}

}  // namespace

QUELVAR_BOTH_DATABASES(TfrmPagamentoCrediarioTest);
