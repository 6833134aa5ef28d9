/*
 * Drives the password change window directly, filling its fields and calling the button's handler,
 * and then compares the window's result with the password stored in the database. Every test
 * starts with one administrator whose password is known. The cases cover a successful change, an
 * update refused by the database and the order in which wrong input is refused. The window and the
 * checks use the same logintest::cifrar, so stored values can be compared in encrypted form.
 */
#include "LoginTestSupport.h"

#include "app/login/TFormAlteraSenha.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using logintest::BancoDoPrograma;
using ui::Button;

class AlteraSenhaTest : public BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    // Creating the administrator needs a working database, which the base set-up may not have
    // provided.
    if (IsSkipped() || HasFatalFailure()) return;
    criarAdministrador("ADMIN", "abc123");
  }
  // Reads the column straight from the table, so the checks do not rely on what the window
  // reports.
  QString senhaGravada() { return conn().query("select dsSenha from Senha where dsNome = 'ADMIN'").scalar().toString(); }
  void preencher(TFormAlteraSenha &j, const QString &atual, const QString &nova, const QString &confirma) {
    // The user name is entered as text in the combo box rather than picked from its list.
    j.CbxFun->setEditText("ADMIN");
    j.EdtAtual->setText(atual);
    j.EdtNova->setText(nova);
    j.EdtConfirma->setText(confirma);
  }
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(AlteraSenhaTest, NewPasswordIsStoredInTheLoginForm) {
  TFormAlteraSenha j(conn(), logintest::cifrar);
  preencher(j, "abc123", "xyz789", "xyz789");
  EXPECT_TRUE(j.BtnMdImprimirClick());
  EXPECT_EQ(senhaGravada(), logintest::cifrar("xyz789"));
  EXPECT_EQ(j.result(), QDialog::Accepted);
}

TEST_P(AlteraSenhaTest, FailedUpdateIsReportedAndTheWindowStays) {
  // A trigger makes the UPDATE itself fail while reading still works, so the window gets past its
  // own checks first. SQLite can raise the error inside the trigger; PostgreSQL needs a function
  // for the trigger to call.
  if (sqlite()) {
    conn().exec("CREATE TRIGGER senha_bloqueada BEFORE UPDATE ON Senha BEGIN SELECT RAISE(ABORT, 'senha bloqueada'); END");
  } else {
    conn().exec("CREATE FUNCTION bloquear() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'senha bloqueada'; END $$ LANGUAGE plpgsql");
    conn().exec("CREATE TRIGGER senha_bloqueada BEFORE UPDATE ON Senha FOR EACH ROW EXECUTE FUNCTION bloquear()");
  }
  TFormAlteraSenha j(conn(), logintest::cifrar);
  preencher(j, "abc123", "xyz789", "xyz789");
  roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8("Não foi possível alterar a senha.")).icon(ui::Icon::Error);
  EXPECT_FALSE(j.BtnMdImprimirClick());
  // Must stop the test when it fails, because the next lines index the first prompt.
  ASSERT_EQ(roteiro.prompts().size(), 1);
  EXPECT_FALSE(roteiro.prompts()[0].text.contains("xyz789")); // a password is never shown
  // The encrypted form must stay out of the message as well, which matters when the database's
  // error text is shown.
  EXPECT_FALSE(roteiro.prompts()[0].text.contains(logintest::cifrar("xyz789")));
  // The window does not close as accepted, and the old password remains in the table.
  EXPECT_NE(j.result(), QDialog::Accepted);
  EXPECT_EQ(senhaGravada(), logintest::cifrar("abc123"));
}

TEST_P(AlteraSenhaTest, RefusalsInOrder) {
  struct Caso {
    const char *usuario, *atual, *nova, *confirma, *mensagem;
  };
  // Each row passes the checks of the rows above it, so the list also fixes their order. Row three
  // has an empty new password that also differs from its confirmation, yet the empty field is
  // reported. The last row has matching new passwords, so the wrong current one is found only
  // after everything else.
  const Caso casos[] = {
      {"  ", "abc123", "n", "n", "Selecione um usuário!"},
      {"ADMIN", " ", "n", "n", "Digite a senha atual!"},
      {"ADMIN", "abc123", "", "n", "Digite a nova senha!"},
      {"ADMIN", "abc123", "n", "  ", "Digite novamente a nova senha!"},
      {"ADMIN", "abc123", "nova1", "nova2", "A nova senha difere da confirmação da senha ou não é uma senha válida!"},
      {"ADMIN", "errada", "nova1", "nova1", "A senha atual está incorreta!"},
  };
  // One window serves all the cases, which also shows that a refusal leaves it usable.
  TFormAlteraSenha j(conn(), logintest::cifrar);
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.mensagem);
    j.CbxFun->setEditText(QString::fromUtf8(c.usuario));
    j.EdtAtual->setText(c.atual);
    j.EdtNova->setText(c.nova);
    j.EdtConfirma->setText(c.confirma);
    roteiro.expectMessage(Button::Ok).text(QString::fromUtf8(c.mensagem)).caption(QString::fromUtf8("Atenção"));
    EXPECT_FALSE(j.BtnMdImprimirClick());
  }
  // Checked once at the end: none of the refusals may have written anything.
  EXPECT_EQ(senhaGravada(), logintest::cifrar("abc123"));
}

// An empty password scores 0 and one of up to four characters scores 1, even when letters and
// digits are mixed. At five characters a single kind scores 2 and a mix scores 3, so mixing counts
// only from that length on.
TEST(ForcaDaSenha, StrengthByLengthAndMix) {
  EXPECT_EQ(TFormAlteraSenha::forcaDaSenha(""), 0);
  EXPECT_EQ(TFormAlteraSenha::forcaDaSenha("ab"), 1);
  EXPECT_EQ(TFormAlteraSenha::forcaDaSenha("ab12"), 1);
  EXPECT_EQ(TFormAlteraSenha::forcaDaSenha("abc12"), 3);
  EXPECT_EQ(TFormAlteraSenha::forcaDaSenha("abcde"), 2);
  EXPECT_EQ(TFormAlteraSenha::forcaDaSenha("12345"), 2);
}

} // namespace

QUELVAR_BOTH_DATABASES(AlteraSenhaTest);
