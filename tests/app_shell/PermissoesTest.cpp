/*
 * Checks how a right is granted: by the password cipher, by the matrix of rights loaded for the
 * login, and by the prompt where a supervisor releases what the operator may not do. The first two
 * are tested in memory; the prompt runs against a real schema, with three users whose marks differ
 * only in the letter stored. The prompt is driven from inside its modal call by a function queued
 * beforehand, which types as a user would. The matrix is shared by the process, so tests that fill
 * it clear it at both ends.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "AppShellTestSupport.h"
#include "app/permissions/Permissoes.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/permissions/TfrmVerificarPermissao.h"
#include "app/startup/PassosInicializacao.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

using ui::testing::ScriptedMessageService;

// Each character moves by the offset plus its position, counted from 1: with 5, "a" moves 6 to
// "g", "b" moves 7 to "i" and "c" moves 8 to "k". "D" moves them back. Anything past the sixth
// character is dropped, so two passwords with the same first six give the same result.
TEST(CifrarSenhaUsuario, MovesEachCharacterByOffsetAndPositionAndKeepsSix) {
  EXPECT_EQ(CifrarSenhaUsuario(QStringLiteral("abc"), QStringLiteral("C"), 5), QStringLiteral("gik"));
  EXPECT_EQ(CifrarSenhaUsuario(QStringLiteral("gik"), QStringLiteral("D"), 5), QStringLiteral("abc"));
  EXPECT_EQ(CifrarSenhaUsuario(QStringLiteral("12345678"), QStringLiteral("C"), 5).size(), 6);
  EXPECT_EQ(CifrarSenhaUsuario(QStringLiteral("12345678"), QStringLiteral("C"), 5),
            CifrarSenhaUsuario(QStringLiteral("123456"), QStringLiteral("C"), 5));
  // A character the code page lacks becomes its replacement.
  EXPECT_EQ(CifrarSenhaUsuario(QString(QChar(0x4E00 - 6)), QStringLiteral("C"), 5), QStringLiteral("?"));
}

TEST(MatrizPermissoes, ColumnsKindsAndExactMarks) {
  limparMatrizPermissoes();
  MatrizDireitosLogin& m = matrizPermissoes();
  m.adicionar({QStringLiteral("612"), {}, {}, {}, QStringLiteral("x"), {}, {}});
  m.adicionar({QStringLiteral("613"), {}, {}, {}, {}, {}, {}});
  while (m.linhasPreenchidas() < 799) m.adicionar({});
  // Two rows and 797 blank ones make 799, so this is row 800, the last that fits. Finding it below
  // shows that the search reaches the end of the matrix, and the refused code "1" must not be
  // found.
  m.adicionar({QStringLiteral("11"), QStringLiteral("X"), {}, QStringLiteral("X"), {}, {}, QStringLiteral("X")});
  EXPECT_FALSE(m.adicionar({QStringLiteral("1"), {}, {}, {}, {}, {}, {}})) << "at most 800 rows";
  struct Caso { const char* codigo; const char* tipo; bool concede; };
  // Only an exact "X" grants: the lower case one on 612 does not. Type "0" asks just whether the
  // code has a row, so 613 passes it without a single mark. On row 11 the marks answer to N, E and
  // B, and an unknown type such as "Z" is refused.
  for (const Caso& c : {Caso{"612", "V", false}, Caso{"613", "0", true}, Caso{"613", "V", false},
                        Caso{"11", "N", true}, Caso{"11", "A", false}, Caso{"11", "E", true}, Caso{"11", "B", true},
                        Caso{"11", "Z", false}, Caso{"1", "0", false}}) {
    // Starts as the opposite of what is expected, so a call that leaves the flag alone fails the
    // check.
    bool flag = !c.concede;
    UsuarioTemPermissao(QString::fromUtf8(c.codigo), QString::fromUtf8(c.tipo), flag);
    EXPECT_EQ(flag, c.concede) << c.codigo << " " << c.tipo;
  }
  ScriptedMessageService mensagens;
  // One message for two calls: the refusal tells the user and returns "N", while the granted right
  // returns "S" in silence.
  mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("Acesso Negado!")).icon(ui::Icon::Information);
  EXPECT_EQ(ValidarAcessoUsuario(QStringLiteral("612"), QStringLiteral("V")), QStringLiteral("N"));
  EXPECT_EQ(ValidarAcessoUsuario(QStringLiteral("11"), QStringLiteral("N")), QStringLiteral("S"));
  limparMatrizPermissoes();
}

// Three users, each with the same mark on tags 612 and 514: "V" for the operator, "X" for the
// manager and "x" for the inspector. Only the manager can release anything.
class Supervisor : public appshelltest::ComBancoAtualizado {
 protected:
  void SetUp() override {
    ComBancoAtualizado::SetUp();
    // A fatal failure or a skip in the base leaves only the base's SetUp, not this one; without
    // the return the inserts would run on a database that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    usuario(QStringLiteral("OPERADOR"), QStringLiteral("op1"), 10, QStringLiteral("V"));
    usuario(QStringLiteral("GERENTE"), QStringLiteral("gerente12"), 20, QStringLiteral("X"));
    usuario(QStringLiteral("FISCAL"), QStringLiteral("fiscal"), 30, QStringLiteral("x"));
  }
  void usuario(const QString& nome, const QString& senha, int pessoa, const QString& visualizar) {
    auto s = conexao.query(QStringLiteral("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES (:n, :s, :p)"));
    // Stored ciphered and so cut to six characters: "gerente12" is kept as the cipher of "gerent".
    s.bind(QStringLiteral("n"), nome).bind(QStringLiteral("s"), CifrarSenhaUsuario(senha, QStringLiteral("C")))
        .bind(QStringLiteral("p"), pessoa).exec();
    for (const char* tag : {"612", "514"}) {
      auto p = conexao.query(QStringLiteral("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES (:n, :t, :v)"));
      p.bind(QStringLiteral("n"), nome).bind(QStringLiteral("t"), tag).bind(QStringLiteral("v"), visualizar).exec();
    }
  }
  // Answers the prompt: each password typed and confirmed with Enter, in turn.
  std::function<int(QDialog&)> digitar(const QString& nome, const QStringList& senhas) {
    // Copies the name and the passwords, because the function runs later, when the prompt opens.
    // The cast holds only if the prompt is the permission one, so it must not be queued for
    // another dialog.
    return [nome, senhas](QDialog& d) {
      auto& p = static_cast<TfrmVerificarPermissao&>(d);
      p.cbbUsuario->setCurrentText(nome);
      for (const QString& senha : senhas) {
        p.EdtSenha->setText(senha);
        QTest::keyClick(p.EdtSenha, Qt::Key_Return);
        if (d.result() == QDialog::Accepted) break;
        // The box takes at most 8 characters, so a longer password is compared by what fitted in
        // it.
        EXPECT_EQ(p.EdtSenha->selectedText(), senha.left(8)) << "a refused password is selected";
      }
      return d.result();
    };
  }
};

// The wrong password brings the warning and leaves the prompt open for the second try. "gerente"
// is then accepted, though "gerente12" was registered, because both begin with "gerent". The code
// given back is the supervisor's, 20, and not the operator's.
TEST_P(Supervisor, RightDeniedToTheOperatorIsReleasedByASupervisor) {
  limparMatrizPermissoes();
  matrizPermissoes().adicionar({QStringLiteral("612"), {}, {}, {}, QStringLiteral("V"), {}, {}});
  EXPECT_FALSE(UsuarioTemPermissao(QStringLiteral("612"), QStringLiteral("V")));

  ScriptedMessageService mensagens;
  mensagens.expectModal(digitar(QStringLiteral("GERENTE"), {QStringLiteral("errada"), QStringLiteral("gerente")}));
  mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("Acesso Negado")).caption(QStringLiteral("Restrição de Acesso"))
      .icon(ui::Icon::Warning);
  int cdfuncionario = 0;
  EXPECT_TRUE(TfrmVerificarPermissao::verificar(nullptr, conexao, QStringLiteral("612"),
                                                QStringLiteral("Liberação para Cancelamento da NFC-e"),
                                                QStringLiteral("operador"), cdfuncionario));
  EXPECT_EQ(cdfuncionario, 20);
  ASSERT_EQ(mensagens.prompts().size(), 2);
  EXPECT_EQ(mensagens.prompts()[0].caption, QStringLiteral("Liberação para Cancelamento da NFC-e"));
  limparMatrizPermissoes();
}

// Three cases in turn: a password that differs only after the sixth character passes, a name that
// no user has is refused, and the right password is refused when the user's mark is a lower case
// "x".
TEST_P(Supervisor, SixCharactersCountAndLowerCaseMarkIsRefused) {
  ScriptedMessageService mensagens;
  int cd = 0;
  mensagens.expectModal(digitar(QStringLiteral("GERENTE"), {QStringLiteral("gerente9")}));
  EXPECT_TRUE(TfrmVerificarPermissao::verificar(nullptr, conexao, QStringLiteral("514"), QStringLiteral("t"), {}, cd))
      << "only the first six characters count";
  mensagens.expectModal(digitar(QStringLiteral("GERENTX"), {QStringLiteral("gerente12")}));
  mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("Acesso Negado"));
  EXPECT_FALSE(TfrmVerificarPermissao::verificar(nullptr, conexao, QStringLiteral("514"), QStringLiteral("t"), {}, cd));
  mensagens.expectModal(digitar(QStringLiteral("FISCAL"), {QStringLiteral("fiscal")}));
  mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("Acesso Negado"));
  EXPECT_FALSE(TfrmVerificarPermissao::verificar(nullptr, conexao, QStringLiteral("612"), QStringLiteral("t"), {}, cd));
}

TEST_P(Supervisor, EscapeClosesWithoutGrantingAndUsersAreListedUpperCase) {
  ScriptedMessageService mensagens;
  mensagens.expectModal([](QDialog& d) {
    auto& p = static_cast<TfrmVerificarPermissao&>(d);
    // The caller passed "operador" in lower case, and the prompt opens with that user already
    // chosen, in capitals.
    EXPECT_EQ(p.cbbUsuario->currentText(), QStringLiteral("OPERADOR"));
    EXPECT_GE(p.cbbUsuario->findText(QStringLiteral("GERENTE")), 0);
    EXPECT_EQ(p.EdtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.EdtSenha->maxLength(), 8);
    QTest::keyPress(&d, Qt::Key_Escape);
    QTest::keyRelease(&d, Qt::Key_Escape);
    return d.result();
  });
  int cd = 0;
  EXPECT_FALSE(TfrmVerificarPermissao::verificar(nullptr, conexao, QStringLiteral("514"),
                                                 QStringLiteral("Permitir emissão de NF-e sem baixar estoque"),
                                                 QStringLiteral("operador"), cd));
}

// The TEST_P cases above run only through an instantiation like this one, whose parameter chooses
// the database.
QUELVAR_BOTH_DATABASES(Supervisor);

}  // namespace
