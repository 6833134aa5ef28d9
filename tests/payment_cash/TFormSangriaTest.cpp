/*
 * Operates the withdrawal window and the supply prompts as an operator would, by clicks and keys,
 * and follows each confirmation down to the saved rows. Confirming first validates the fields,
 * then looks for right 834 or a supervisor's release, and only then calls TCaixaMovimentos.
 * direitos stands in for the rights check and records each release asked for, while roteiro holds
 * the messages and inputs queued in advance. A successful save clears the window for the next
 * withdrawal, and a refused or failed one keeps what was typed.
 */
#include "payment_cash/CaixaTestSupport.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "payment/cash/SuprimentoCaixa.h"
#include "payment/cash/TFormSangria.h"

namespace {

using caixatest::CaixaBase;
using operador::teclar;
using pagamentotest::R;
using ui::Button;

// Adds nothing to the base; it gives these tests a suite name of their own to be instantiated
// under.
class TFormSangriaTest : public CaixaBase {};

TEST_P(TFormSangriaTest, EachMissingFieldIsRefusedWithItsMessageAndNothingIsWritten) {
  TCaixaMovimentos caixa = caixaDe(conn());
  TFormSangria j(nullptr, caixa, direitos);
  operador::mostrar(j);
  EXPECT_EQ(j.windowTitle(), "Sangria do caixa");
  // A QButtonGroup returns -1 when no button is checked, so the operator has to choose the kind.
  EXPECT_EQ(j.rgSangria->checkedId(), -1);
  EXPECT_EQ(j.EdtValor->text(), "0,00");
  roteiro.expectMessage(Button::Ok).text("Selecione o tipo da sangria, Dinheiro ou Cheque.").icon(ui::Icon::Warning);
  // The fields are checked in the order kind, amount, justification. Each step fills in just one
  // of them to bring up the next message.
  operador::clicar(j.btnConfirmar);
  operador::clicar(j.rgSangria->button(0));
  roteiro.expectMessage(Button::Ok).text("O valor da sangria deve ser maior que zero.");
  // F2 confirms like the button does, and the tests alternate between the two.
  teclar(Qt::Key_F2);
  preencher(j.EdtValor, "abc25.5");  // letters are swallowed, the point becomes a comma
  // Leaving the field completes the decimals: 25,5 becomes 25,50.
  teclar(Qt::Key_Tab);
  EXPECT_EQ(j.EdtValor->text(), "25,50");
  roteiro.expectMessage(Button::Ok).text("Digite uma justificativa.");
  operador::clicar(j.btnConfirmar);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 0);
  // No supervisor is called while a field is still missing.
  EXPECT_TRUE(direitos.pedidos.isEmpty());
}

TEST_P(TFormSangriaTest, WithoutRight834TheSupervisorReleasesAndTheWindowClearsForTheNext) {
  TCaixaMovimentos caixa = caixaDe(conn());
  TFormSangria j(nullptr, caixa, direitos);
  operador::mostrar(j);
  // Button 0 is cash and button 1 is cheque, which also decides the wording of the release
  // request.
  operador::clicar(j.rgSangria->button(1));
  preencher(j.EdtValor, "80");
  operador::clicar(j.edtJustificativa);
  operador::digitar("deposito");
  EXPECT_EQ(j.edtJustificativa->text(), "DEPOSITO");
  direitos.supervisorLibera = false;
  operador::clicar(j.btnConfirmar);
  EXPECT_EQ(direitos.pedidos, QStringList{"834 | Realizar sangria em cheque no caixa."});
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa"), 0);

  direitos.supervisorLibera = true;
  roteiro.expectMessage(Button::Ok).text("Lançamento confirmado com sucesso!");
  // Nothing is typed again after the refused release, so this save depends on the window having
  // kept its fields.
  teclar(Qt::Key_F2);
  EXPECT_EQ(linha("SELECT dsExtenso, dsCaixa FROM Caixa"), "Cheque|Sangria");
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Caixa"), R("80,00"));
  EXPECT_EQ(linha("SELECT cdUsuario FROM LogEventos"), "42");  // the releasing supervisor
  EXPECT_EQ(j.rgSangria->checkedId(), -1);
  EXPECT_EQ(j.EdtValor->text(), "0,00");
  EXPECT_TRUE(j.edtJustificativa->text().isEmpty());
  EXPECT_TRUE(j.isVisible());

  direitos.direitos << "834";  // the operator's own right: no prompt, the operator's code
  operador::clicar(j.rgSangria->button(0));
  preencher(j.EdtValor, "10");
  operador::clicar(j.edtJustificativa);
  operador::digitar("TROCO");
  roteiro.expectMessage(Button::Ok).text("Lançamento confirmado com sucesso!");
  operador::clicar(j.btnConfirmar);
  EXPECT_EQ(direitos.pedidos.size(), 2);  // the refused release and the granted one only
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdUsuario = 7 AND dsEvento = 'Sangria Quelvar em DINHEIRO MARIA'"), 1);
  operador::clicar(j.btnSair);
  EXPECT_FALSE(j.isVisible());
}

TEST_P(TFormSangriaTest, AFailedSaveKeepsWhatWasTyped) {
  exec("DROP TABLE MovCaixa");
  // With the right granted no release is needed, so the failed save is the only thing that can go
  // wrong.
  direitos.direitos << "834";
  TCaixaMovimentos caixa = caixaDe(conn());
  TFormSangria j(nullptr, caixa, direitos);
  operador::mostrar(j);
  operador::clicar(j.rgSangria->button(0));
  preencher(j.EdtValor, "10");
  operador::clicar(j.edtJustificativa);
  operador::digitar("X");
  roteiro.expectMessage(Button::Ok).text("Não foi possível salvar esse lançamento, tente novamente!");
  teclar(Qt::Key_F2);
  // Fields are cleared only after a successful save, so the operator can try again; the amount
  // shows as 10,00 because the field has formatted it.
  EXPECT_EQ(j.rgSangria->checkedId(), 0);
  EXPECT_EQ(j.EdtValor->text(), "10,00");
  EXPECT_EQ(j.edtJustificativa->text(), "X");
}

TEST_P(TFormSangriaTest, TheSupplyRefusesNothingAndSavesWithTheReleasingCode) {
  TCaixaMovimentos caixa = caixaDe(conn());
  roteiro.expectInput(QString("0,00")).caption("Suprimento de caixa");
  // A zero amount ends the supply before a reason is asked, which is why only one input is queued.
  roteiro.expectMessage(Button::Ok).text("Não foi possível fazer este suprimento.");
  EXPECT_FALSE(lancarSuprimento(direitos, caixa));
  EXPECT_EQ(direitos.pedidos, QStringList{"834 | Adicionar suprimento em dinheiro no caixa."});
  roteiro.expectInput(QString("35,5"));
  // The second input is the reason. Once it is given, the default text of a cancelled reason does
  // not apply.
  roteiro.expectInput(QString("TROCO DO DIA"));
  roteiro.expectMessage(Button::Ok).text("Lançamento confirmado com sucesso!");
  EXPECT_TRUE(lancarSuprimento(direitos, caixa));
  EXPECT_EQ(linha("SELECT dsObs FROM Lancto"), "TROCO DO DIA");
  EXPECT_EQ(linha("SELECT cdUsuario FROM LogEventos"), "42");
  // The entry number is 1, so the refused attempt before it used none.
  EXPECT_EQ(comprovante.impressos, QStringList{"SUPRIMENTO DE CAIXA Turno: 2 | Valor | TROCO DO DIA | 1 | 35,50"});
}

QUELVAR_BOTH_DATABASES(TFormSangriaTest);

}  // namespace
