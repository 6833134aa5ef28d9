/*
 * Drives the late-interest window the way an operator does, with keys, clicks and scripted message
 * boxes, then checks the grid, the totals and the saved rows. Overdue instalments are inserted
 * first, because abrir() shows a window that has already listed them. BtnMdExcluir works out the
 * charges from the interest rate and the fine, BtnMdSalvar writes them to Parcela after a
 * confirmation, and Escape hands the grid to the printing interface. Each expected message is
 * queued in roteiro before the click that raises it. The last test needs no window and checks the
 * printed simulation alone.
 */
#include "payment_receivables/BaixaTestSupport.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>

#include "payment/receivables/RelatorioJuros.h"
#include "payment/receivables/TFrmCdRecJuros.h"

namespace {

using baixatest::BaixaBase;
using operador::teclar;
using pagamentotest::R;
using ui::Button;

// Takes the printer's place: it copies each simulation it receives, so a test can inspect the
// contents after the window has moved on.
struct SimulacoesGuardadas : ImpressaoSimulacaoJuros {
  QList<SimulacaoJuros> impressas;
  void imprimir(const SimulacaoJuros& s) override { impressas << s; }
};

class TFrmCdRecJurosTest : public BaixaBase {
 protected:
  // Read once per test, so the due dates and the window's base date come from the same day even if
  // the clock passes midnight during the run.
  const QDate hoje = QDate::currentDate();
  std::unique_ptr<TFrmCdRecJuros> abrir() {
    auto j = std::make_unique<TFrmCdRecJuros>(nullptr, conn(), simulacoes, 9, "JOAO DA SILVA", hoje);
    operador::mostrar(*j);
    return j;
  }
  // Tab matters as much as the text: the window corrects and reformats a rate when the field is
  // left, so "2" reads "2,000" only afterwards.
  static void digitar(QLineEdit* e, const QString& t) {
    preencher(e, t);
    teclar(Qt::Key_Tab);
  }
  // The item is used unchecked, so assert the row count before reading a cell.
  static QString celula(TFrmCdRecJuros& j, int r, int c) { return j.SgContas->item(r, c)->text(); }
  SimulacoesGuardadas simulacoes;
};

TEST_P(TFrmCdRecJurosTest, HalfAPercentADayForTenDaysOnTwoHundredIsTenAndIsSaved) {
  // An UPDATE on an empty table changes nothing, so a settings row has to exist before the rate is
  // set.
  if (contar("SELECT COUNT(*) FROM configuracao") == 0) exec("INSERT INTO configuracao (cdConfiguracao) VALUES (1)");
  exec("UPDATE configuracao SET nrJurosDia = 0.5");
  // Ten days late at 0,5% a day gives 200,00 × 0,005 × 10 = 10,00, the addition expected below.
  parcela("201", "200,00", hoje.addDays(-10));
  parcela("202", "50,00", hoje.addDays(5));  // not due yet: never listed
  auto j = abrir();
  EXPECT_EQ(j->windowTitle(), "Cálculo de Juros / Multa em parcelas atrasadas");
  EXPECT_EQ(j->EdtCliente->text(), "JOAO DA SILVA");
  EXPECT_EQ(j->EdtJuros->text(), "0,50");
  ASSERT_EQ(j->SgContas->rowCount(), 1);
  EXPECT_EQ(celula(*j, 0, 4), "200,00");
  EXPECT_EQ(celula(*j, 0, 9), "10");
  EXPECT_EQ(j->EdtTotal->text(), "200,00");
  // Saving stays disabled until the charges have been worked out.
  EXPECT_FALSE(j->BtnMdSalvar->isEnabled());
  // Whatever its name suggests, this button calculates: it fills column 6 and the two totals, and
  // writes nothing to the database.
  operador::clicar(j->BtnMdExcluir);
  EXPECT_EQ(celula(*j, 0, 6), "10,00");
  EXPECT_EQ(j->LblTotal->text(), "10,00");
  EXPECT_EQ(j->LblValorTotal->text(), "210,00");
  j->SgContas->item(0, 8)->setText("ACORDO COM O CLIENTE EM DEZEMBRO");  // the grid is the operator's to edit
  roteiro.expectMessage(Button::No).text("Tem certeza que deseja atualizar a(s) parcela(s)?");
  operador::clicar(j->BtnMdSalvar);
  // Answering No must leave the row as it was; a default Currency is zero.
  EXPECT_EQ(dinheiro("SELECT vlAcrescimo AS v FROM Parcela WHERE dsLancamento = '201'"), Currency());
  roteiro.expectMessage(Button::Yes).text("Tem certeza que deseja atualizar a(s) parcela(s)?");
  roteiro.expectMessage(Button::Ok).text("Alteração Ok!");
  operador::clicar(j->BtnMdSalvar);
  EXPECT_FALSE(j->isVisible());
  EXPECT_EQ(dinheiro("SELECT vlAcrescimo AS v FROM Parcela WHERE dsLancamento = '201'"), R("10,00"));
  // The note typed in the grid is longer than what is stored: only its first 20 characters reach
  // dsObservacao.
  EXPECT_EQ(linha("SELECT dsObservacao FROM Parcela WHERE dsLancamento = '201'"), "ACORDO COM O CLIENTE");
  EXPECT_EQ(dinheiro("SELECT vlAcrescimo AS v FROM Parcela WHERE dsLancamento = '202'"), Currency());
}

TEST_P(TFrmCdRecJurosTest, AFineIsChargedOnlyWhenLateAndZeroRatesAreRefused) {
  parcela("201", "100,00", hoje);
  // Inserted second but due earlier, so it is listed first: row 0 is 203 and row 1 is 201.
  parcela("203", "100,00", hoje.addDays(-1));
  auto j = abrir();
  ASSERT_EQ(j->SgContas->rowCount(), 2);
  EXPECT_EQ(j->EdtJuros->text(), "0,00");
  // the read-only boxes take no focus: the window starts on the interest rate and Tab goes to the fine
  EXPECT_EQ(QApplication::focusWidget(), j->EdtJuros);
  teclar(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), j->EdtMulta);
  // With interest and fine both at zero there is nothing to charge, so the calculation is refused
  // and the focus goes back to the interest rate.
  roteiro.expectMessage(Button::Ok).text("Você precisa definir uma taxa de juros ou multa maior que zero!");
  operador::clicar(j->BtnMdExcluir);
  EXPECT_EQ(QApplication::focusWidget(), j->EdtJuros);
  // A negative rate becomes zero as the field is left, so no negative charge can come from it.
  digitar(j->EdtJuros, "-1");
  EXPECT_EQ(j->EdtJuros->text(), "0,000");
  digitar(j->EdtMulta, "2");
  EXPECT_EQ(j->EdtMulta->text(), "2,000");
  operador::clicar(j->BtnMdExcluir);
  // Column 10 holds the instalment's dsLancamento and column 6 the addition: 2% of 100,00 is 2,00.
  EXPECT_EQ(celula(*j, 0, 10) + " " + celula(*j, 0, 6), "203 2,00");
  EXPECT_EQ(celula(*j, 1, 10) + " " + celula(*j, 1, 6) + " " + celula(*j, 1, 9), "201 0,00 0,00");  // due today
  // 100,00 + 100,00 + 2,00, so the instalment due today counts in the total without a fine.
  EXPECT_EQ(j->LblValorTotal->text(), "202,00");
}

TEST_P(TFrmCdRecJurosTest, AgreementsAndFutureInstalmentsAreLeftOutAndAnEmptyListLeaves) {
  parcela("201", "100,00", hoje.addDays(-3));
  // Three days late, this instalment would be listed but for its cdConvenio, so the empty grid
  // below proves the filter on agreements.
  exec("UPDATE Lancto SET cdConvenio = 4 WHERE dsLancamento = '201'");
  parcela("202", "100,00", hoje.addDays(3));
  auto j = abrir();
  EXPECT_EQ(j->SgContas->rowCount(), 0);
  EXPECT_EQ(j->EdtTotal->text(), "0,00");
  // A rate above zero is needed to get past the zero-rate refusal and reach the check for an empty
  // list.
  digitar(j->EdtMulta, "2");
  roteiro.expectMessage(Button::Ok).text("Este cliente não possui parcelas vencidas!");
  operador::clicar(j->BtnMdExcluir);
  EXPECT_FALSE(j->isVisible());
}

TEST_P(TFrmCdRecJurosTest, AFailingSaveLeavesEveryInstalmentAndTheWindowAndThePrintTakesTheGrid) {
  parcela("201", "100,00", hoje.addDays(-2));
  parcela("203", "100,00", hoje.addDays(-1));
  auto j = abrir();
  digitar(j->EdtMulta, "2");
  operador::clicar(j->BtnMdExcluir);
  // Armed after the calculation, so the failure hits the save alone.
  falharEm("Parcela", "UPDATE");
  roteiro.expectMessage(Button::Yes).text("Tem certeza que deseja atualizar a(s) parcela(s)?");
  roteiro.expectMessage(Button::Ok).text("Não foi possivel salvar os dados!").icon(ui::Icon::Error);
  operador::clicar(j->BtnMdSalvar);
  EXPECT_TRUE(j->isVisible());
  semFalhas("Parcela");
  // The sum covers both rows, so an addition left on either of them would show.
  EXPECT_EQ(dinheiro("SELECT SUM(vlAcrescimo) AS v FROM Parcela"), Currency());
  teclar(Qt::Key_Escape);  // the cancel key prints the simulation
  ASSERT_EQ(simulacoes.impressas.size(), 1);
  const SimulacaoJuros& s = simulacoes.impressas[0];
  EXPECT_EQ(s.cliente + " " + s.multa, "JOAO DA SILVA 2,000");
  ASSERT_EQ(s.linhas.size(), 2);
  EXPECT_EQ(s.linhas[1].acrescimo, R("2,00"));
  // The balance is passed without the fine, which travels separately in acrescimo.
  EXPECT_EQ(s.linhas[1].saldo, R("100,00"));
  EXPECT_TRUE(j->isVisible());
}

TEST(RelatorioJuros, TheSimulationPrintsEachLineWithItsTotalAndTheSums) {
  testsupport::testApp();
  ParcelaJuros a, b, sem;
  a.documento = "201/1";
  a.saldo = R("1200,00");
  a.acrescimo = R("60,00");
  a.vencimento = QDate(2026, 12, 7);
  a.atraso = 10;
  b.documento = "203/1";
  b.saldo = R("100,00");
  b.acrescimo = R("2,00");
  b.vencimento = QDate(2026, 12, 16);
  b.atraso = 1;
  sem.parcela = 0;  // a line without an instalment number ends the list
  // If the closing line were counted, the sum of balances would be 2.299,00 instead of 1.300,00.
  sem.saldo = R("999,00");
  // The print time is passed in rather than read from the clock, which keeps the date and time in
  // the heading predictable.
  relatorio::Relatorio r = relatorioSimulacaoJuros({"JOAO DA SILVA", "0,500", "2,000", QDate(2026, 12, 17), {a, b, sem}},
                                                   "LOJA EXEMPLO", QDateTime(QDate(2026, 12, 17), QTime(9, 5, 1)));
  const std::vector<relatorio::Pagina> paginas = r.preparar();
  ASSERT_EQ(paginas.size(), 1u);
  const relatorio::Pagina& p = paginas[0];
  EXPECT_EQ(p.elemento("QRLblEmpresa")->texto(), "LOJA EXEMPLO");
  EXPECT_EQ(p.elemento("QRLblTitulo")->texto(), "Simulação de pagamento saldo devedor");
  EXPECT_EQ(p.elemento("QRDataHora")->texto(), "17/12/2026 09:05:01");
  EXPECT_EQ(p.elemento("QRLblJuros")->texto(), "Taxa de Juros diária (%): 0,500");
  EXPECT_EQ(p.elemento("QRLblDataBase")->texto(), "Data base para vencimento: 17/12/2026");
  QStringList linhas;
  for (const relatorio::Colocado* c : p.daBanda("QRBand3")) linhas << c->texto();
  // Six cells a line, in reading order: document, balance, addition, due date, days late and line
  // total, the last being 1.200,00 + 60,00 = 1.260,00.
  EXPECT_EQ(linhas.join('|'), "201/1|1.200,00|60,00|07/12/2026|10|1.260,00|203/1|100,00|2,00|16/12/2026|1|102,00");
  EXPECT_EQ(p.elemento("SOMA_VALOR")->texto(), "1.300,00");
  EXPECT_EQ(p.elemento("SOMA_ACRESCIMO")->texto(), "62,00");
  EXPECT_EQ(p.elemento("SOMA_TOTAL")->texto(), "1.362,00");
}

}  // namespace

// Runs the TEST_P cases once per database; the plain TEST above stays outside it and runs once.
QUELVAR_BOTH_DATABASES(TFrmCdRecJurosTest);
