/*
 * Drives the release window as an operator would: an action number chooses what is being released,
 * a user and password are entered, and Return or Esc ends it. The users and their rights are rows
 * written in SetUp, and the window's effects come back through AcoesDuplas, which only notes them.
 * Each window test then compares the whole list of noted actions, so a missing, extra or misplaced
 * call fails it.
 */
#include "payment_windows/PagamentoTestSupport.h"

#include <QComboBox>

#include "payment/windows/TFrmCancelamentoVenda.h"

namespace {

using namespace pagamentotest;
using operador::teclar;
using ui::Button;

struct AcoesDuplas : AcoesDaLiberacao {
  QStringList feitas;
  // Matches the CAIXA row apart from case; the first test expects the window to open with that
  // user chosen.
  QString nomeUsuarioLogado() override { return "caixa"; }
  // Stands for the ERP's transform: only its first six characters are stored.
  QString cifrarSenha(const QString& s) override { return "C" + s; }
  void descontoDaVenda(bool acima, int cd) override { feitas << QStringLiteral("desconto %1 %2").arg(acima).arg(cd); }
  void desfazerDescontoDaVenda() override { feitas << "desfazer desconto"; }
  void cancelarNotaNaTela(int cd) override { feitas << QStringLiteral("cancelar %1").arg(cd); }
  void excluirItem() override { feitas << "excluir item"; }
  void pagarEmTransferencia() override { feitas << "transferencia"; }
  void alterarPrecoUnitario() override { feitas << "preco"; }
  void desbloquearComanda() override { feitas << "catraca"; }
  void desfazerDescontoDoItem() override { feitas << "desfazer item"; }
  void voltarAoCodigo() override { feitas << "codigo"; }
};

class TFrmCancelamentoVendaTest : public JanelaPagamentoBase {
 protected:
  void SetUp() override {
    JanelaPagamentoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Stored passwords are already transformed: xyz becomes Cxyz and abc12 becomes Cabc12, which
    // is exactly six characters.
    exec("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES ('CAIXA', 'Cxyz', 3)");
    exec("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES ('SUPER', 'Cabc12', 9)");
    // Mark X grants the right and N refuses it, so SUPER holds 612 but not 613 although both rows
    // exist.
    exec("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES ('SUPER', '612', 'X')");
    exec("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES ('SUPER', '613', 'N')");
  }
  // The last click moves the focus to the password box, so the caller can type the password
  // straight away.
  void escolher(TFrmCancelamentoVenda& j, const QString& usuario) {
    operador::clicar(j.cbbUsuario->lineEdit());
    selecionarTudo();
    operador::digitar(usuario);
    operador::clicar(j.EdtSenha);
  }
  AcoesDuplas acoes;
};

TEST_P(TFrmCancelamentoVendaTest, RightPasswordAndPermissionReleaseTheItemCancellation) {
  TFrmCancelamentoVenda j(nullptr, conn(), acoes, 3, "Liberação para Cancelamento de item");
  operador::mostrar(j);
  EXPECT_EQ(j.cbbUsuario->currentText(), "CAIXA");
  EXPECT_EQ(j.cbbUsuario->count(), 2);
  escolher(j, "SUPER");
  // The transform gives Cabc12999, whose first six characters, Cabc12, equal the stored value.
  operador::digitar("abc12999");  // past the sixth character nothing counts
  teclar(Qt::Key_Return);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(j.result(), QDialog::Accepted);
  // This is the cdPessoa of SUPER, the user who released it, not the 3 of the logged-in CAIXA.
  EXPECT_EQ(j.cdOperadorCancelamento, 9);
  EXPECT_EQ(acoes.feitas, QStringList({"excluir item", "codigo"}));
}

// Action 12: a supervisor holding 632 releases the comanda at the turnstile.
TEST_P(TFrmCancelamentoVendaTest, TurnstileReleaseNeedsRight632) {
  // Added here because SetUp gives SUPER no row for 632; without it the release would be refused.
  exec("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES ('SUPER', '632', 'X')");
  TFrmCancelamentoVenda j(nullptr, conn(), acoes, 12, "Liberar saída pela catraca");
  operador::mostrar(j);
  escolher(j, "SUPER");
  operador::digitar("abc12");
  teclar(Qt::Key_Return);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(j.result(), QDialog::Accepted);
  EXPECT_EQ(acoes.feitas, QStringList({"catraca"}));
}

TEST_P(TFrmCancelamentoVendaTest, ThreeRefusalsCloseItAsEscDoesAndNoRowOrNoMarkIsRefused) {
  TFrmCancelamentoVenda j(nullptr, conn(), acoes, 0, "Liberação de desconto DENTRO do limite permitido");
  operador::mostrar(j);
  escolher(j, "SUPER");
  // The first and third passwords are correct, so those two refusals come from the right alone and
  // still count towards the three.
  for (const char* senha : {"abc12", "errada", "abc12"}) {  // 613 marked "N"; a wrong one; again
    // Queued before the keys, because the message comes up while Return is being handled.
    roteiro.expectMessage(Button::Ok).text("Acesso Negado").caption("Restrição de Acesso");
    operador::digitar(senha);
    teclar(Qt::Key_Return);
  }
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(j.result(), QDialog::Rejected);
  // Closing after the third refusal undoes the sale discount once, without Esc being pressed.
  EXPECT_EQ(acoes.feitas, QStringList({"desfazer desconto"}));
}

TEST_P(TFrmCancelamentoVendaTest, EscOnAnItemDiscountPutsThePriceBack) {
  TFrmCancelamentoVenda j(nullptr, conn(), acoes, 9, "Desconto no item ACIMA do limite permitido");
  operador::mostrar(j);
  // A password begun but not confirmed must not matter to Esc.
  operador::digitar("x");
  teclar(Qt::Key_Escape);
  EXPECT_FALSE(j.isVisible());
  // Action 9 concerns an item, so the item's discount is undone and not the sale's as with action
  // 0.
  EXPECT_EQ(acoes.feitas, QStringList({"desfazer item"}));
  // The right for an action can be asked without a window; two more action numbers are checked
  // here.
  EXPECT_EQ(TFrmCancelamentoVenda::direito(7), "852");
  EXPECT_EQ(TFrmCancelamentoVenda::direito(11), "617");
}

}  // namespace

QUELVAR_BOTH_DATABASES(TFrmCancelamentoVendaTest);
