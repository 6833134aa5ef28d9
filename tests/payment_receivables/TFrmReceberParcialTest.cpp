/*
 * Drives the window that settles a customer's instalments, wholly or in part, and checks the rows
 * left in Parcela, Recibo, IteRecibo, Caixa, MovConta and LogEventos. Instalments are inserted
 * before abrir(), since entering the customer's code there is what fills the list. The operator
 * ticks lines or types an amount, spreads it over the means of payment and confirms with the
 * button or F2. The messages this will raise are queued in roteiro beforehand, in the order they
 * appear. Two tests skip part of this path: one calls planejarBaixa and gravarBaixa directly as a
 * second station, the other only reads the settings.
 */
#include "payment_receivables/BaixaTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/helpers/ValorPorExtenso.h"
#include "payment/receivables/ConfiguracaoBaixa.h"
#include "payment/receivables/GravacaoBaixa.h"
#include "payment/receivables/ReciboDaBaixa.h"
#include "platform/core/DataBr.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

using baixatest::BaixaBase;
using operador::teclar;
using pagamentotest::R;
using ui::Button;

class TFrmReceberParcialTest : public BaixaBase {
 protected:
  // d1 falls before d2, which fixes the order of the list and of the settlement: the instalment
  // due on d1 is served first.
  const QDate d1{2026, 12, 1}, d2{2026, 12, 10};
  // Leaving the customer field loads the list, so instalments inserted after this call are not on
  // it. The window works with the fixture's own direitos, so a test may change the rights while it
  // is open.
  std::unique_ptr<TFrmReceberParcial> abrir(const ConfiguracaoBaixa& c) {
    auto j = std::make_unique<TFrmReceberParcial>(nullptr, conn(), direitos, servicos, c);
    operador::mostrar(*j);
    preencher(j->EdtCdCliente, "9");
    teclar(Qt::Key_Tab);
    return j;
  }
  // The list's line by keys: the first line, then down, and Space to tick it.
  static void marcar(TFrmReceberParcial& j, int linha) {
    // The click lands just above the lower edge, below the last line of a short list, so it gives
    // the list the focus without ticking anything.
    operador::clicar(j.CheckListBox1, QPoint(j.CheckListBox1->width() / 2, j.CheckListBox1->height() - 3));
    teclar(Qt::Key_Home);
    for (int i = 0; i < linha; ++i) teclar(Qt::Key_Down);
    // Space toggles, so calling this twice for the same line would untick it. Lines count from
    // zero.
    teclar(Qt::Key_Space);
  }
  // The window reacts when the field is left, and that may raise a message, so queue the message
  // before calling this.
  static void digitar(QLineEdit* e, const QString& t) {
    preencher(e, t);
    teclar(Qt::Key_Tab);
  }
  static bool marcada(TFrmReceberParcial& j, int i) { return j.CheckListBox1->item(i)->checkState() == Qt::Checked; }
  // Queue this after the other questions of the same confirmation, since the receipt is asked
  // about last, once the settlement is saved.
  void semRecibo() { roteiro.expectMessage(Button::No).text("Deseja imprimir o recibo?"); }
  int recibos() { return contar("SELECT COUNT(*) FROM Recibo"); }
};

TEST_P(TFrmReceberParcialTest, OneHundredAndEightyWithOneFiftySettlesTheFirstAndPartOfTheSecond) {
  parcela("101", "100,00", d1);
  parcela("102", "80,00", d2);
  auto j = abrir(cfg());
  EXPECT_EQ(j->CbxCliente->currentText(), "JOAO DA SILVA | 9");
  ASSERT_EQ(j->CheckListBox1->count(), 2);
  EXPECT_EQ(j->EdtTotal->text(), "180,00");
  EXPECT_EQ(j->LblListados->text(), "Listados: 2");
  // Each column is padded to 11 characters before its bar, so the comparison also guards the
  // alignment of the list.
  EXPECT_TRUE(j->CheckListBox1->item(0)->text().startsWith("101        |101/1      |01/12/2026 |100,00     |01/11/2026 |3"));
  // The typed amount overrides the ticks. 150,00 covers the 100,00 of 101 whole, and the 50,00
  // left over is less than the 80,00 of 102, so only 101 ends up ticked.
  roteiro.expectMessage(Button::Ok).text("As parcelas foram re-selecionadas!");
  digitar(j->EdtBaixa, "150");
  EXPECT_TRUE(marcada(*j, 0));
  EXPECT_FALSE(marcada(*j, 1));
  // This field adds up the instalments settled whole, so the 50,00 meant for 102 is not in it.
  EXPECT_EQ(j->EdtSomaCheque->text(), "100,00");
  digitar(j->EdtDinheiro, "150");
  roteiro.expectMessage(Button::Yes).text("Uma das parcelas terá baixa parcial...  Confirmar assim mesmo?");
  semRecibo();
  operador::clicar(j->BtnConfirmar);
  EXPECT_FALSE(j->isVisible());
  EXPECT_EQ(dinheiro("SELECT vlAmortizado AS v FROM Parcela WHERE dsLancamento = '101' AND dtPagamento IS NOT NULL"), R("100,00"));
  // The partial payment is added to vlAmortizado, but dtPagamento stays null, which keeps the
  // instalment open for the remaining 30,00.
  EXPECT_EQ(dinheiro("SELECT vlAmortizado AS v FROM Parcela WHERE dsLancamento = '102' AND dtPagamento IS NULL"), R("50,00"));
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Recibo WHERE cdPessoa = 9 AND cdPessoa_1 = 3"), R("150,00"));
  EXPECT_EQ(dinheiro("SELECT SUM(vlpagamento) AS v FROM IteRecibo"), R("150,00"));
  // One item per instalment paid, including 102, which was not ticked and got only the remainder.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteRecibo"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '3' AND cdUsuario = 7 AND dsEvento = 'Baixa contas a Receber. Cod: 9'"), 2);
  // The cash entry carries 102, the last instalment touched. Its cdPessoa_1 is 7, the user,
  // whereas the same column in Recibo holds 3.
  EXPECT_EQ(linha("SELECT dsLancamento, dsExtenso, dsCaixa, dsDeb_Cred, cdPessoa_1, cdTurno, cd_Caixa FROM Caixa"),
            "102|Dinheiro|Recebimento de Contas|C|7|1|2");
}

// With a receipt printer the operator is asked for the 40-column receipt, which the printer gets.
TEST_P(TFrmReceberParcialTest, WithAReceiptPrinterTheFortyColumnReceiptIsAsked) {
  parcela("101", "100,00", d1);
  ConfiguracaoBaixa c = cfg();
  // Setting a printer model is what brings up the second question; with the plain cfg() the other
  // tests are asked only whether to print.
  c.modeloImpressora = "ELGINI9";
  auto j = abrir(c);
  marcar(*j, 0);
  digitar(j->EdtDinheiro, "100");
  roteiro.expectMessage(Button::Yes).text("Deseja imprimir o recibo?");
  roteiro.expectMessage(Button::Yes).text("Selecione Sim para imprimir no papel 40 colunas ou Não impressora papel A4.");
  teclar(Qt::Key_F2);
  // Checks that both questions really came up before the printing call is examined.
  roteiro.verify();
  // Yes to the second question picks the text receipt, hence the "texto" ending; the page receipt
  // is logged as "relatorio".
  EXPECT_EQ(servicos.chamadas, QStringList{"recibo " + linha("SELECT nrRecibo FROM Recibo") + " texto"});
}

// The page receipt of a saved settlement: the amount and its words, the customer, the means as typed, the
// balance left with the partial note while "Imprime Restante" is ticked, the items read back by the
// receipt's number; a later settlement with an addition shows the addition and no partial note.
TEST_P(TFrmReceberParcialTest, TheSettlementsPageReceiptCarriesTheWindowAndTheReceiptsItems) {
  parcela("101", "100,00", d1);
  parcela("102", "80,00", d2);
  ConfiguracaoBaixa c = cfg();
  c.cidadeEmitente = "CUIABA,";
  auto j = abrir(c);
  roteiro.expectMessage(Button::Ok).text("As parcelas foram re-selecionadas!");
  // As above, 150,00 closes 101 and leaves 50,00 for 102. Here it is paid by two means, so that
  // both appear on the receipt.
  digitar(j->EdtBaixa, "150");
  digitar(j->EdtDinheiro, "100");
  digitar(j->edtPix, "50");
  digitar(j->EdtObs, "PAGO NO BALCAO");
  roteiro.expectMessage(Button::Yes).textContains("baixa parcial");
  roteiro.expectMessage(Button::Yes).text("Deseja imprimir o recibo?");
  operador::clicar(j->BtnConfirmar);
  roteiro.verify();
  const QString numero = linha("SELECT nrRecibo FROM Recibo");
  ASSERT_EQ(servicos.chamadas, QStringList{"recibo " + numero + " relatorio"});
  // Rebuilt from what the window handed to the services plus the saved items, so this has to come
  // after the settlement is saved.
  ReciboParcelas r = reciboDaBaixa(conn(), servicos.recibo);
  EXPECT_EQ(r.valor, "150,00");
  EXPECT_EQ(r.numero, "Nº " + numero);
  // The window is hidden but still alive, so its fields can be read. The amount is padded on the
  // left to 12 characters before it is put into words; the next check rules out two empty texts
  // passing as equal.
  EXPECT_EQ(r.extenso, EscreverValorPorExtenso(j->EdtBaixa->text().rightJustified(12)));
  EXPECT_FALSE(r.extenso.isEmpty());
  EXPECT_TRUE(r.texto.startsWith("Recebi(emos) de(a) 9 - JOAO DA SILVA , a importância líquida acima discriminada."));
  EXPECT_EQ(r.forma, "Forma de pagamento:  Dinheiro: R$ " + j->EdtDinheiro->text() + " PIX: R$ " + j->edtPix->text());
  EXPECT_EQ(r.observacao, "PAGO NO BALCAO");
  EXPECT_EQ(r.cidadeUf, "CUIABA,");  // the company's city beside the date
  EXPECT_EQ(r.data, formatarData(j->DtBaixas->date()));
  // 180,00 owed less 150,00 paid.
  EXPECT_EQ(r.restante, "Saldo devedor total de: R$ 30,00");
  EXPECT_TRUE(r.restanteParcial.startsWith("Quitado parcialmente. Documento: 102"));
  ASSERT_EQ(r.documentos.size(), 2u);
  EXPECT_EQ(r.documentos[0].lancamento + " " + r.documentos[0].pagamento.toString(), "101 100,00");
  EXPECT_EQ(r.documentos[1].lancamento + " " + r.documentos[1].pagamento.toString(), "102 50,00");
  EXPECT_EQ(r.documentos[1].vencimento, d2);
  // Every call to reciboRelatorio asks again: Yes gives a page 140 mm high, No the full 297 mm.
  for (const auto& [resposta, altura] : {std::pair{Button::Yes, 140.0}, std::pair{Button::No, 297.0}}) {
    roteiro.expectMessage(resposta).text("Imprimir em meia folha?").caption("Confirmação");
    EXPECT_EQ(reciboRelatorio(conn(), servicos.recibo).alturaPaginaMm, altura);
  }

  // Emptied so that the count below covers the second settlement alone.
  servicos.chamadas.clear();
  auto k = abrir(cfg());
  marcar(*k, 0);
  digitar(k->EdtAcrescimo, "5");
  digitar(k->EdtDinheiro, "35");
  operador::clicar(k->CheckBox1);
  roteiro.expectMessage(Button::Yes).text("Deseja imprimir o recibo?");
  teclar(Qt::Key_F2);
  roteiro.verify();
  ASSERT_EQ(servicos.chamadas.size(), 1);
  r = reciboDaBaixa(conn(), servicos.recibo);
  EXPECT_EQ(r.valor, "35,00");
  EXPECT_EQ(r.restante, "Acréscimo de  R$ 5,00");
  EXPECT_TRUE(r.restanteParcial.isEmpty());
  ASSERT_EQ(r.documentos.size(), 1u);
  // The item includes the addition: 30,00 of balance plus 5,00.
  EXPECT_EQ(r.documentos[0].pagamento, R("35,00"));
}

TEST_P(TFrmReceberParcialTest, FortyOnOneMarkedHundredIsAPartialReceiptWithThatSalesman) {
  // The 8 is the instalment's salesman, and the receipt must take it over in cdPessoa_1.
  parcela("101", "100,00", d1, "N", 8);
  auto j = abrir(cfg());
  marcar(*j, 0);
  EXPECT_EQ(j->EdtBaixa->text(), "100,00");
  roteiro.expectMessage(Button::Ok).text("As parcelas foram re-selecionadas!");
  // 40,00 settles no instalment whole, so the settled sum drops to zero, yet the line stays ticked
  // because it is the one receiving the part payment.
  digitar(j->EdtBaixa, "40");
  EXPECT_TRUE(marcada(*j, 0));
  EXPECT_EQ(j->EdtSomaCheque->text(), "0,00");
  digitar(j->EdtDinheiro, "40");
  roteiro.expectMessage(Button::Yes).textContains("baixa parcial");
  semRecibo();
  teclar(Qt::Key_F2);
  EXPECT_EQ(linha("SELECT cdPessoa_1 FROM Recibo"), "8");
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Recibo"), R("40,00"));
  EXPECT_EQ(dinheiro("SELECT vlAmortizado AS v FROM Parcela WHERE dtPagamento IS NULL"), R("40,00"));
}

TEST_P(TFrmReceberParcialTest, TheDiscountNoteStoresShowTheCustomersDiscountOverTheCode) {
  // The customer's discount is read from dsLocalizacao, and the blanks around it must not reach
  // the caption.
  exec("INSERT INTO Cliente (cdPessoa, dsLocalizacao) VALUES (9, ' 5 ')");
  parcela("101", "100,00", d1);
  // This window is a temporary, gone at the end of the statement, before the second one opens.
  EXPECT_EQ(abrir(cfg())->Label1->text(), "Código");  // other stores keep the plain caption
  ConfiguracaoBaixa c = cfg();
  c.notaDesconto = true;
  auto j = abrir(c);
  EXPECT_EQ(j->Label1->text(), "Selecione as parcelas  Desc: 5%");
  EXPECT_EQ(j->CheckListBox1->count(), 1);
}

TEST_P(TFrmReceberParcialTest, AnExcessBecomesTheAdditionAndIsBookedOnTheFirstInstalment) {
  parcela("101", "100,00", d1);
  parcela("102", "80,00", d2);
  auto j = abrir(cfg());
  operador::clicar(j->BtnMarcarTodas);
  EXPECT_EQ(j->EdtBaixa->text(), "180,00");
  digitar(j->EdtAcrescimo, "5");
  // 190,00 is 5,00 more than the 180,00 + 5,00 due, which triggers the question about the surplus.
  digitar(j->EdtDinheiro, "190");
  roteiro.expectMessage(Button::Yes).textContains("Deseja colocar o valor adicional como um acrescimo?");
  teclar(Qt::Key_F2);
  // Yes adds the surplus to the addition already typed, 5,00 + 5,00, and stops there: nothing is
  // saved until the operator confirms again.
  EXPECT_EQ(j->EdtAcrescimo->text(), "10,00");
  EXPECT_EQ(recibos(), 0);
  digitar(j->EdtAcrescimo, "5");
  digitar(j->EdtDinheiro, "185");
  semRecibo();
  teclar(Qt::Key_F2);
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Recibo"), R("185,00"));
  // 101 bears the whole addition: 100,00 + 5,00 = 105 amortised. Money may come back as "5.0000"
  // from one of the databases, so the zeros are stripped before comparing.
  EXPECT_EQ(linha("SELECT vlAcrescimo, vlAcrescimoBaixa, vlAmortizado FROM Parcela WHERE dsLancamento = '101'").replace(".0000", ""),
            "5|5|105");
  EXPECT_EQ(dinheiro("SELECT vlAcrescimo AS v FROM Parcela WHERE dsLancamento = '102'"), Currency());
  EXPECT_EQ(dinheiro("SELECT vlpagamento AS v FROM IteRecibo WHERE dsLancamento = '101'"), R("105,00"));
  // The second item keeps its plain 80,00, and 105,00 + 80,00 makes up the receipt's 185,00.
  EXPECT_EQ(dinheiro("SELECT vlpagamento AS v FROM IteRecibo WHERE dsLancamento = '102'"), R("80,00"));
}

TEST_P(TFrmReceberParcialTest, ADiscountFromTwoHundredToOneNinetyIsSplitAcrossTheInstalments) {
  parcela("101", "100,00", d1);
  parcela("102", "100,00", d2);
  auto j = abrir(cfg());
  operador::clicar(j->BtnMarcarTodas);
  // Without the right and without a supervisor's consent, F3 must leave the total locked.
  direitos.supervisorLibera = false;
  teclar(Qt::Key_F3);
  EXPECT_FALSE(j->EdtSomaCheque->isEnabled());  // refused: nothing changes
  // The supervisor still refuses at this point, so it is this right alone that unlocks the field.
  direitos.direitos << "614";
  teclar(Qt::Key_F3);
  ASSERT_TRUE(j->EdtSomaCheque->isEnabled());
  // Lowering the total itself is what makes the missing 10,00 a discount. Both instalments then
  // close, and no question about a partial settlement is expected.
  digitar(j->EdtSomaCheque, "190");
  digitar(j->EdtBaixa, "190");
  digitar(j->EdtDinheiro, "190");
  semRecibo();
  teclar(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dtPagamento IS NOT NULL"), 2);
  EXPECT_EQ(dinheiro("SELECT SUM(vlDesconto) AS v FROM Parcela"), R("10,00"));
  EXPECT_EQ(dinheiro("SELECT SUM(vlAmortizado) AS v FROM Parcela"), R("190,00"));
  // Both notes quote the full discount of 10,00, not a share of it.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsObservacao = ' Desconto na baixa R$ 10,00'"), 2);
  // In the receipt's items the whole 10,00 comes off the first instalment: 90,00 for 101 and
  // 100,00 for 102.
  EXPECT_EQ(dinheiro("SELECT vlpagamento AS v FROM IteRecibo WHERE dsLancamento = '101'"), R("90,00"));
  EXPECT_EQ(dinheiro("SELECT vlpagamento AS v FROM IteRecibo WHERE dsLancamento = '102'"), R("100,00"));
}

TEST_P(TFrmReceberParcialTest, ADepositNeedsAnAccountUnderBankControlAndMovesTheAccount) {
  // Set before the window opens; with bank control on, a deposit without an account is refused and
  // nothing is written.
  exec("UPDATE configuracao SET ControleBancario = 1");
  parcela("101", "100,00", d1);
  auto j = abrir(cfg());
  marcar(*j, 0);
  digitar(j->EdtDeposito, "50");
  digitar(j->EdtDinheiro, "50");
  roteiro.expectMessage(Button::Ok).text("É obrigado selecionar uma conta bancária.").icon(ui::Icon::Warning);
  teclar(Qt::Key_F2);
  EXPECT_EQ(recibos(), 0);
  ASSERT_TRUE(j->CbnmBanco->isEnabled());
  operador::clicar(j->CbnmBanco);
  // Down moves to the first entry and Return accepts it; the bank is chosen before the account.
  teclar(Qt::Key_Down);
  teclar(Qt::Key_Return);
  operador::clicar(j->CbConta);
  teclar(Qt::Key_Down);
  teclar(Qt::Key_Return);
  EXPECT_EQ(j->CbConta->currentText(), "99887-1 | 5");
  semRecibo();
  teclar(Qt::Key_F2);
  EXPECT_EQ(linha("SELECT nrConta, dstipo, dsCheque FROM MovConta"), "99887-1|C|101");
  // Only the deposit moves the bank account; the 50,00 in cash does not.
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM MovConta"), R("50,00"));
  // The 5 is the code shown after the account number in the combo, stored here as cdParticipante.
  EXPECT_EQ(linha("SELECT dstPag, cdParticipante FROM Caixa WHERE dsExtenso = 'Depóst Bancário'"), "16|5");
}

TEST_P(TFrmReceberParcialTest, AnotherDateAsksAndCreditIsConsumedOldestFirst) {
  parcela("101", "100,00", d1);
  // The "Y" makes this row and the next credits of the customer, 20,00 + 25,00 = 45,00 in all,
  // instead of debts.
  parcela("201", "20,00", d1, "Y");
  parcela("202", "25,00", d2, "Y");
  ConfiguracaoBaixa c = cfg();
  // With yesterday as the system date, the settlement date differs from today, so every
  // confirmation below starts with the question about dates.
  c.dataSistema = QDate::currentDate().addDays(-1);
  c.baixaAutomaticaCredito = true;
  {
    auto aviso = abrir(c);  // leaving a credit above the customer's warns and keeps the focus there
    marcar(*aviso, 0);
    roteiro.expectMessage(Button::Ok).text("O valor do crédito digitado é maior que o do cliente!");
    digitar(aviso->EdtCredito, "50");
    EXPECT_TRUE(aviso->EdtCredito->hasFocus());
    EXPECT_EQ(aviso->EdtCredito->text(), "50,00");
  }
  c.semAvisoCredito = true;  // without the warning, the save itself refuses it
  auto j = abrir(c);
  EXPECT_EQ(j->LblCredito->text(), "45,00");
  ASSERT_EQ(j->CheckListBox1->count(), 1);  // credit is not a receivable
  marcar(*j, 0);
  digitar(j->EdtCredito, "50");
  digitar(j->EdtDinheiro, "50");
  roteiro.expectMessage(Button::Yes).textContains("A data da baixa e a data atual estão diferentes");
  // The date is asked about first and the credit checked after it, so the queue follows that
  // order. 50,00 is above the 45,00 available.
  roteiro.expectMessage(Button::Ok).text("O valor do crédito digitado é maior que o do cliente!");
  teclar(Qt::Key_F2);
  digitar(j->EdtCredito, "30");
  digitar(j->EdtDinheiro, "70");
  // Refusing the date ends the confirmation with nothing written.
  roteiro.expectMessage(Button::No).textContains("A data da baixa e a data atual estão diferentes");
  teclar(Qt::Key_F2);
  EXPECT_EQ(recibos(), 0);
  roteiro.expectMessage(Button::Yes).textContains("A data da baixa e a data atual estão diferentes");
  semRecibo();
  teclar(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = '201' AND dtPagamento IS NOT NULL"), 1);
  // The 30,00 of credit uses up the 20,00 of 201, which closes, and takes 10,00 of the 25,00 in
  // 202, which stays open.
  EXPECT_EQ(dinheiro("SELECT vlAmortizado AS v FROM Parcela WHERE dsLancamento = '202' AND dtPagamento IS NULL"), R("10,00"));
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Caixa WHERE dsExtenso = 'Credito'"), R("30,00"));
}

TEST_P(TFrmReceberParcialTest, EachFailingWriteLeavesNothingAndTheWindowReady) {
  parcela("101", "100,00", d1);
  parcela("201", "20,00", d1, "Y");
  ConfiguracaoBaixa c = cfg();
  c.baixaAutomaticaCredito = true;
  // The tables one settlement writes to. Each in turn is made to fail, and the whole settlement
  // must then be undone.
  const std::pair<const char*, const char*> escritas[] = {
      {"Recibo", "INSERT"}, {"IteRecibo", "INSERT"}, {"Parcela", "UPDATE"}, {"Caixa", "INSERT"}, {"MovConta", "INSERT"}};
  for (const auto& [tabela, operacao] : escritas) {
    falharEm(tabela, operacao);
    auto j = abrir(c);
    marcar(*j, 0);
    // 50,00 + 20,00 + 30,00 covers the 100,00 exactly, so no other question comes up before the
    // writes.
    digitar(j->edtPix, "50");
    digitar(j->EdtCredito, "20");
    digitar(j->EdtDinheiro, "30");
    // An account is chosen so that the settlement also writes to MovConta; otherwise the last
    // failure in the list would never be reached.
    operador::clicar(j->CbnmBanco);
    teclar(Qt::Key_Down);
    teclar(Qt::Key_Return);
    operador::clicar(j->CbConta);
    teclar(Qt::Key_Down);
    teclar(Qt::Key_Return);
    roteiro.expectMessage(Button::Ok).text("Não foi possivel salvar os dados!").icon(ui::Icon::Error);
    teclar(Qt::Key_F2);
    EXPECT_TRUE(j->isVisible()) << tabela;
    EXPECT_TRUE(j->BtnConfirmar->isEnabled()) << tabela;
    EXPECT_EQ(j->edtPix->text(), "50,00") << tabela;
    // One sum over everything the settlement could have left behind, so a single stray row or
    // amortised instalment makes it differ from zero.
    EXPECT_EQ(recibos() + contar("SELECT COUNT(*) FROM IteRecibo") + contar("SELECT COUNT(*) FROM Caixa") +
                  contar("SELECT COUNT(*) FROM MovConta") + contar("SELECT COUNT(*) FROM LogEventos") +
                  contar("SELECT COUNT(*) FROM Parcela WHERE vlAmortizado <> 0"),
              0)
        << tabela;
    // The failure is lifted before the next pass, which can use the same instalments again because
    // this one left them untouched.
    semFalhas(tabela);
  }
  falharEm("LogEventos", "INSERT");  // the audit alone does not stop the settlement
  auto j = abrir(c);
  marcar(*j, 0);
  digitar(j->EdtDinheiro, "100");
  semRecibo();
  teclar(Qt::Key_F2);
  EXPECT_EQ(recibos(), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos"), 0);
}

TEST_P(TFrmReceberParcialTest, TwoStationsSettlingOneInstalmentAmortiseItOnce) {
  parcela("101", "100,00", d1);
  auto j = abrir(cfg());
  marcar(*j, 0);
  digitar(j->EdtDinheiro, "100");
  // Another station settles it first.
  auto outra = another();
  EntradaBaixa e;
  e.cliente = 9;
  // Taken from the open window, so both stations start from the same reading of the instalment.
  e.linhas = j->linhas();
  e.valor = e.selecao = e.total = R("100,00");
  e.meios[MeioBaixa::Dinheiro] = R("100,00");
  e.dataBaixa = QDate::currentDate();
  ContextoBaixa ctx{9, e.dataBaixa, {}, 8, e.dataBaixa, "1", 3, {}};
  EXPECT_FALSE(gravarBaixa(*outra, planejarBaixa(e), ctx).isEmpty());
  // The plan still describes the instalment as it was before the first save. Saving it again must
  // throw instead of amortising twice.
  EXPECT_THROW(gravarBaixa(*outra, planejarBaixa(e), ctx), ParcelaAlterada);
  // The window's own save meets the same conflict, but shows it as a message and then reloads the
  // list.
  roteiro.expectMessage(Button::Ok).textContains("alteradas em outra estação");
  teclar(Qt::Key_F2);
  EXPECT_EQ(recibos(), 1);
  EXPECT_EQ(dinheiro("SELECT vlAmortizado AS v FROM Parcela"), R("100,00"));
  EXPECT_EQ(j->CheckListBox1->count(), 0);  // listed again: nothing left open
}

// The window's settings as the login's data leave them: the company's city as the receipt prints it.
TEST_P(TFrmReceberParcialTest, TheSettingsCarryTheCompanysCityAndTheChequeRegistration) {
  if (contar("SELECT COUNT(*) FROM configuracao") == 0) exec("INSERT INTO configuracao (cdConfiguracao) VALUES (1)");
  exec("UPDATE configuracao SET dsCidade = 'CUIABA', Campo_4 = 'S', Campo_27 = 'N' WHERE cdConfiguracao = 1");
  EstadoPrincipal e;
  e.vCodigoOperador = 7;
  const ConfiguracaoBaixa c = configuracaoBaixa(conn(), e);
  // The comma is not in the table; configuracaoBaixa adds it for the receipt, where the date
  // follows the city.
  EXPECT_EQ(c.cidadeEmitente, "CUIABA,");
  // Campo_4 = 'S' turns this on, and Campo_27 = 'N' keeps the automatic use of credit off.
  EXPECT_TRUE(c.cadastrarCheques);
  EXPECT_FALSE(c.baixaAutomaticaCredito);
  EXPECT_EQ(c.usuario, 7);
}

QUELVAR_BOTH_DATABASES(TFrmReceberParcialTest);

}  // namespace
