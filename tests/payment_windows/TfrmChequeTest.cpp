/*
 * Exercises cheque registration from the typed boxes to where the cheques end up. Cheques gather
 * in the window's grid and leave it only on confirmation: into the current payment, and also into
 * the Cheque table when a RegistroCheques is given. The tests cover reader input, refusals,
 * limits, the all-or-nothing write and the window kept by the payment window between two uses. The
 * current payment is shared state, so a test that needs one with a given total creates it before
 * confirming.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "payment/windows/TfrmCheque.h"
#include "payment/windows/TfrmPagamento.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

// A cell never filled has no item, so it reads as empty text, just like a cell with an empty one.
QString texto(const QTableWidget* g, int linha, int coluna) {
  const QTableWidgetItem* i = g->item(linha, coluna);
  return i ? i->text() : QString();
}

class TfrmChequeTest : public JanelaPagamentoBase {
 protected:
  void SetUp() override {
    JanelaPagamentoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Only 001 and 237 are added, which lets 999 serve as an unknown bank.
    exec("INSERT INTO Banco (cdBanco, nmBanco) VALUES ('001', 'Banco do Brasil')");
    exec("INSERT INTO Banco (cdBanco, nmBanco) VALUES ('237', 'Bradesco')");
  }
  // One cheque of the account already typed: its number and amount, then out of the value box.
  static void cheque(TfrmCheque& j, const QString& numero, const QString& valor) {
    preencher(j.edtCheque, numero);
    preencher(j.edtValor, valor);
    teclar(Qt::Key_Return);
  }
  // Agency and clearing stay untyped; bank and account are enough for a cheque to be accepted.
  static void conta(TfrmCheque& j) {
    preencher(j.edtBanco, "237");
    preencher(j.edtConta, "55501");
  }
};

TEST_P(TfrmChequeTest, ReaderLineFillsTheBoxesAndChequesGoToThePaymentEvenWithoutNumber) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  // The total leaves room for the 130,00 confirmed at the end.
  p.valor = R("300,00");
  TfrmCheque j(nullptr, conn(), R("150,00"), "17/12/2026");
  operador::mostrar(j);
  EXPECT_EQ(j.EdtSolicitado->text(), "150,00");
  EXPECT_EQ(operador::foco(), j.Edit1);
  // bank, agency, '<', one, clearing, cheque, one, '>', one, account, one, ':'
  operador::digitar("<0012345<90180001235>800006543212:");
  // The line splits into bank 001, agency 2345, clearing 018, cheque 000123 and account
  // 0000654321; the single digits 9, 5, 8 and 2 around them reach none of these boxes.
  teclar(Qt::Key_Return);
  EXPECT_EQ(j.edtBanco->text(), "001");
  EXPECT_EQ(j.lbNmBanco->text(), "BANCO DO BRASIL");
  EXPECT_EQ(j.edtAgencia->text(), "2345");
  EXPECT_EQ(j.edtComp->text(), "018");
  EXPECT_EQ(j.edtCheque->text(), "000123");
  EXPECT_EQ(j.edtConta->text(), "0000654321");
  operador::clicar(j.EdtTitular);
  operador::digitar("maria silva");
  EXPECT_EQ(j.EdtTitular->text(), "MARIA SILVA");
  operador::clicar(j.MMObs);
  operador::digitar("troca");
  EXPECT_EQ(j.MMObs->toPlainText(), "TROCA");
  preencher(j.EdtCNPJ, "12345678909");
  preencher(j.edtValor, "100,00");
  teclar(Qt::Key_Return);
  // Storing a cheque returns the focus to the reader box, ready for the next one.
  EXPECT_EQ(operador::foco(), j.Edit1);
  // The grid keeps one spare row, so its count is the number of cheques plus one; an empty grid
  // has 1.
  EXPECT_EQ(j.grdCheque->rowCount(), 2);
  EXPECT_EQ(texto(j.grdCheque, 0, 0), "000123");
  EXPECT_EQ(texto(j.grdCheque, 0, 2), "17/12/2026");
  EXPECT_EQ(texto(j.grdCheque, 0, 6), "100,00");
  EXPECT_EQ(texto(j.grdCheque, 0, 7), "TROCA");
  EXPECT_EQ(texto(j.grdCheque, 0, 8), "12345678909");
  EXPECT_EQ(texto(j.grdCheque, 0, 9), "MARIA SILVA");
  // Number and value are cleared, but bank and account stay, which is why the next cheques need
  // only those two.
  EXPECT_TRUE(j.edtCheque->text().isEmpty());
  EXPECT_EQ(j.edtValor->text(), "0,00");
  cheque(j, "000123", "50,00");  // the same number typed twice
  preencher(j.Edit1, "");         // the reader box would fill the number again
  // Typing an empty text presses no key, so preencher() merely leaves the old text selected and
  // Delete removes it.
  teclar(Qt::Key_Delete);
  cheque(j, "", "30,00");  // and one without a number
  // 100,00 + 50,00 + 30,00: neither the repeated nor the missing number keeps a cheque out.
  EXPECT_EQ(j.edtVlDigitado->text(), "180,00");

  // The number prompt and the message are scripted in the order they appear, before the click that
  // sets them off.
  roteiro.expectInput(QStringLiteral("000123")).caption("Exclusão de cheque");
  roteiro.expectMessage(Button::Ok).text("Cheque excluído com sucesso!");
  operador::clicar(j.BitBtn1);
  // 180,00 less the 50,00 of the later cheque 000123.
  EXPECT_EQ(j.edtVlDigitado->text(), "130,00");
  ASSERT_EQ(j.grdCheque->rowCount(), 3);
  EXPECT_EQ(texto(j.grdCheque, 0, 6), "100,00");  // only the last of the two left
  EXPECT_EQ(texto(j.grdCheque, 1, 6), "30,00");
  // An unknown number only brings the message, and the focus returns to the reader box.
  roteiro.expectInput(QStringLiteral("999"));
  roteiro.expectMessage(Button::Ok).text("Cheque não encontrado!");
  teclar(Qt::Key_F3);
  EXPECT_EQ(operador::foco(), j.Edit1);

  operador::clicar(j.btnConfirmar);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(p.cheque.valor, R("130,00"));
  ASSERT_EQ(p.cheque.cheques.size(), 2);
  const TCheque& a = p.cheque.cheques[0];
  EXPECT_EQ(a.numeroCheque, "000123");
  EXPECT_EQ(a.numeroBanco, "001");
  EXPECT_EQ(a.numeroConta, "0000654321");
  EXPECT_EQ(a.compensacao, "018");
  EXPECT_EQ(a.agencia, "2345");
  EXPECT_EQ(a.observacao, "TROCA");
  EXPECT_EQ(a.CnpjTitular, "12345678909");
  EXPECT_EQ(a.nomeTitular, "MARIA SILVA");
  // The date handed to the window as text comes back as a real date.
  EXPECT_EQ(a.data, QDate(2026, 12, 17));
  EXPECT_TRUE(p.cheque.cheques[1].numeroCheque.isEmpty());
  EXPECT_EQ(p.cheque.cheques[1].valor, R("30,00"));
}

TEST_P(TfrmChequeTest, LeavingTheValueBoxRefusesWhatCannotBeACheque) {
  struct Caso {
    // foco is the object name of the box that must hold the cursor after the refusal.
    const char *banco, *conta, *valor, *mensagem, *foco;
  };
  // One case for each reason: no account, a bank not in the table, zero, and a negative value.
  const Caso casos[] = {
      {"237", "", "10,00", "Você não preencheu os campos obrigatórios!", "edtConta"},
      {"999", "55501", "10,00", "Informe um Banco que esteja Cadastrado", "edtBanco"},
      {"237", "55501", "0", "Informe um valor maior que zero para o cheque.", "edtConta"},
      {"237", "55501", "-5,00", "Informe um valor maior que zero para o cheque.", "edtConta"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // A new window for each case, so no text is carried over from the one before.
    TfrmCheque j(nullptr, conn(), R("50,00"), "17/12/2026");
    operador::mostrar(j);
    preencher(j.edtBanco, c.banco);
    if (*c.conta) preencher(j.edtConta, c.conta);
    preencher(j.edtValor, c.valor);
    roteiro.expectMessage(Button::Ok).text(c.mensagem);
    teclar(Qt::Key_Return);
    // Only the spare row: the refused cheque was not stored.
    EXPECT_EQ(j.grdCheque->rowCount(), 1);
    EXPECT_EQ(j.edtVlDigitado->text(), "0,00");
    EXPECT_EQ(operador::foco()->objectName(), c.foco);
  }
}

TEST_P(TfrmChequeTest, ConfirmWithoutChequesOrAboveTheAmountToReceive) {
  TPagamentoComposto& p = novoPagamentoAtual(&conn());
  p.valor = R("180,00");
  // With 10,00 in cash, 170,00 of the 180,00 is still to be paid.
  p.addPagamentoEmDinheiro(R("10,00"), R("10,00"));
  {
    TfrmCheque j(nullptr, conn(), R("150,00"), "17/12/2026");
    operador::mostrar(j);
    // Confirming with no cheque gives the message and still closes the window, leaving the cheque
    // part at zero.
    roteiro.expectMessage(Button::Ok).text("Nenhum cheque foi informado!").caption("Atenção");
    teclar(Qt::Key_F2);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(p.cheque.valor, Currency());
  }
  TfrmCheque j(nullptr, conn(), R("150,00"), "17/12/2026");
  operador::mostrar(j);
  conta(j);
  // 200,00 is over both limits: the 170,00 still to be paid and the 150,00 the window was asked
  // for.
  cheque(j, "7", "200,00");
  roteiro.expectMessage(Button::Ok).text("O somatório dos cheques digitados é MAIOR que o que resta a pagar!");
  teclar(Qt::Key_F2);
  EXPECT_TRUE(j.isVisible());
  // Now 390,00 is left, so the first limit no longer applies and only the 150,00 asked for holds
  // the window open.
  p.valor = R("400,00");
  teclar(Qt::Key_F2);  // room enough: no message, but still more than asked
  EXPECT_TRUE(j.isVisible());
  teclar(Qt::Key_Escape);  // no way out but Confirm
  EXPECT_TRUE(j.isVisible());
  EXPECT_EQ(p.cheque.valor, Currency());
}

TEST_P(TfrmChequeTest, FromTheSettlementTheChequesAreWrittenAllOrNone) {
  // The highest code so far is 7, so the new cheques are expected to get 8 and 9.
  exec("INSERT INTO Cheque (nrCodigo, vlCheque, dsstatus, cdPessoa) VALUES (7, 10, 'A', 1)");
  // Passing this record makes confirmation write to the table; its person, seller and user texts
  // end up in the rows.
  RegistroCheques r{5, "MARIA | 5", "12 OPERADORA", QDate(2026, 12, 17)};
  TfrmCheque j(nullptr, conn(), R("150,00"), "17/12/2026", r);
  operador::mostrar(j);
  conta(j);
  cheque(j, "11", "100,00");
  cheque(j, "", "50,00");
  // Unique amounts plus an existing 50,00 make the second cheque fail after the first, of 100,00,
  // could already be inserted. That is what shows the first being rolled back.
  exec("CREATE UNIQUE INDEX ix_teste_cheque ON Cheque (vlCheque)");
  exec("INSERT INTO Cheque (nrCodigo, vlCheque, dsstatus, cdPessoa) VALUES (1, 50, 'A', 1)");
  roteiro.expectMessage(Button::Ok).textContains("nenhum cheque foi gravado");
  teclar(Qt::Key_F2);
  EXPECT_TRUE(j.isVisible());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cheque WHERE cdPessoa = 5"), 0);
  // The failed write must not leave a payment in memory either.
  EXPECT_EQ(pagamentoAtual(), nullptr);
  // With the blocking row gone, the same window confirms again using the cheques it kept.
  exec("DELETE FROM Cheque WHERE nrCodigo = 1");
  teclar(Qt::Key_F2);
  EXPECT_FALSE(j.isVisible());
  const QStringList colunas = {"nrCodigo", "dsstatus", "dsDeb_Cred", "dsCheque", "cdBanco",
                                "nrConta",  "dsVendedor", "dsUsuario", "dsComp"};
  auto q = conn().query("SELECT " + colunas.join(", ") + ", vlCheque FROM Cheque WHERE cdPessoa = 5 ORDER BY nrCodigo");
  q.exec();
  QStringList linhas;
  // Each row becomes one line in column order, so a single comparison covers every column and both
  // cheques.
  while (q.next()) {
    QStringList l;
    for (const QString& c : colunas) l << q.text(c);
    l << Currency::fromDouble(q.value("vlCheque").toDouble()).toString();
    linhas << l.join('|');
  }
  // The user text 12 OPERADORA is cut to its first ten characters, and the clearing code is 006
  // although none was typed.
  EXPECT_EQ(linhas.join('\n').toStdString(),
            "8|A|C|11|237|55501|MARIA | 5|12 OPERADO|006|100,00\n9|A|C||237|55501|MARIA | 5|12 OPERADO|006|50,00");
  // No payment existed before, so the confirmation created it.
  ASSERT_NE(pagamentoAtual(), nullptr);
  EXPECT_EQ(pagamentoAtual()->cheque.valor, R("150,00"));
  EXPECT_EQ(pagamentoAtual()->cheque.cheques.size(), 2);
}

TEST_P(TfrmChequeTest, F8OpensTheRegistrationKeptForTheSaleAndFillsTheChequeGrid) {
  // Makes the sale double say that cheques are to be registered.
  venda.cheques = true;
  TfrmPagamento j(nullptr, conn(), contexto, R("120,00"), Currency(), true);
  operador::mostrar(j);
  TfrmCheque* primeira = nullptr;
  // The callback stands in for the modal loop and runs while F8 is handled, so it is scripted
  // before the key. The address is kept to recognise the window on its second use.
  roteiro.expectModal([&](QDialog& d) {
    auto& c = dynamic_cast<TfrmCheque&>(d);
    primeira = &c;
    operador::mostrar(c);
    EXPECT_EQ(c.EdtSolicitado->text(), "120,00");
    conta(c);
    cheque(c, "1", "70,00");
    cheque(c, "2", "50,00");
    operador::clicar(c.btnConfirmar);
    return voltar(c);
  }).caption("Cadastro de Cheques");
  teclar(Qt::Key_F8);
  // 70,00 + 50,00 covers the whole sale, which is why confirming is enabled.
  EXPECT_EQ(j.lblCheque->text(), "120,00");
  EXPECT_TRUE(j.btnConfirmar->isEnabled());
  ASSERT_EQ(j.sgCheque->rowCount(), 3);
  // Here cheques are read from row 1, and the one typed last comes first.
  EXPECT_EQ(texto(j.sgCheque, 1, 0), "2");
  EXPECT_EQ(texto(j.sgCheque, 1, 1), "237");
  EXPECT_EQ(texto(j.sgCheque, 1, 2), "2");
  EXPECT_EQ(texto(j.sgCheque, 1, 3), "17/12/2026");
  EXPECT_EQ(texto(j.sgCheque, 1, 4), "50,00");
  roteiro.expectModal([&](QDialog& d) {
    auto& c = dynamic_cast<TfrmCheque&>(d);
    // The same object must come back, not a new window filled with the same data.
    EXPECT_EQ(&c, primeira);
    operador::mostrar(c);
    EXPECT_EQ(c.grdCheque->rowCount(), 3);  // the rows of the first use
    // The amount asked for is still the full 120,00; the cheques already registered are not taken
    // off it.
    EXPECT_EQ(c.EdtSolicitado->text(), "120,00");
    roteiro.expectInput(QStringLiteral("1"));
    roteiro.expectMessage(Button::Ok).text("Cheque excluído com sucesso!");
    teclar(Qt::Key_F3);
    operador::clicar(c.btnConfirmar);
    return voltar(c);
  });
  teclar(Qt::Key_F8);
  // Removing cheque 1 takes off 70,00; the remaining 50,00 no longer covers the sale, so
  // confirming is disabled.
  EXPECT_EQ(j.lblCheque->text(), "50,00");
  EXPECT_EQ(j.sgCheque->rowCount(), 2);
  EXPECT_FALSE(j.btnConfirmar->isEnabled());
}

}  // namespace

QUELVAR_BOTH_DATABASES(TfrmChequeTest);
