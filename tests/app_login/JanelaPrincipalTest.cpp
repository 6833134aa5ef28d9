/*
 * Opens the login in front of the real main form and checks what passes between the two. While the
 * login waits the form is disabled; a successful login enables it and fills its state, rights and
 * status bar, and Esc asks it to end through the encerrar callback. Each test builds TPrincipal on
 * the shared DModulo connection opened in SetUp, creates the login with criarJanelaLogin, shows it
 * and then looks it up among the top-level windows. The boxes a login raises are queued in their
 * order before the key or click that starts it.
 */
#include "LoginTestSupport.h"

#include "app/data/TDModulo.h"
#include "app/login/TFrmPedeSenha.h"
#include "app/login/principal/JanelaLoginPrincipal.h"
#include "app/permissions/Permissoes.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/shell/TPrincipal.h"
#include "app/state/ServicosIndisponiveis.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

namespace {

using logintest::BancoDoPrograma;
using ui::Button;

class JanelaPrincipalTest : public BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it must be
    // checked here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    esquema::criarPrimeiroAdministrador(conn(), "ADMIN", "abc123",
                                        [](const QString &t) { return CifrarSenhaUsuario(t, "C"); });
    // The state set here decides which tax table the login looks for: SE leads to the file name
    // TabelaIBPTaxSE20.2.A.csv written below.
    configurar("dsUF = 'SE', Codigo_Municipio = '2800308', nmEmpresa = 'LOJA TESTE'");
    QFile f(pastaPrograma() + "/TabelaIBPTaxSE20.2.A.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("01012100;;0;\"Cavalos\";4.20;6.10;18.00;0.00;;;;;\r\n");
    f.close();
    ASSERT_TRUE(QDir().mkpath(pastaPrograma() + "/FxDFe/Schemas/NFe")); // the NF-e component's schemas
    ASSERT_TRUE(QDir().mkpath(pastaPrograma() + "/FxDFe/Schemas/GNRe")); // the GNRE's, set up in homologation
    // The connection belongs to an object shared by all these tests, so it is pointed at the
    // database of the current parameter each time and closed again in TearDown, before the base
    // class cleans up.
    DModulo().Conexao.setConnectionString(connectionString());
    DModulo().Conexao.open();
  }
  void TearDown() override {
    DModulo().Conexao.close();
    BancoDoPrograma::TearDown();
  }

  // The login as the program shows it: a window of its own, never a child of the main form.
  static TFrmPedeSenha *janelaDeLogin() {
    // A window with a parent widget counts as top-level too, but a plain child does not and would
    // not be found. Hidden logins are passed over, and the result is null when none is showing, so
    // the tests assert it before use.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *j = qobject_cast<TFrmPedeSenha *>(w); j && j->isVisible()) return j;
    return nullptr;
  }

  // No certificate installed yet, said plainly once; every component is set up without a word.
  static void esperarMensagensDoLogin(ui::testing::ScriptedMessageService &roteiro) {
    // The order is part of the check: the certificate notice comes first, the cash question after
    // it.
    roteiro.expectMessage(Button::Ok).textContains("Nenhum certificado digital (arquivo .pfx ou .p12) na pasta");
    roteiro.expectMessage(Button::No).text("Deseja digitar um valor para abertura de caixa?");
  }
};

TEST_P(JanelaPrincipalTest, LoginOverTheMainFormFillsItsStateAndRights) {
  // Declared before the main form, so the services outlive the form that was given them.
  ServicosIndisponiveis servicos(pastaPrograma());
  TPrincipal principal(DModulo().Conexao, servicos.servicos(), pastaPrograma());
  QList<int> codigos;
  // Collects the exit codes the form is asked to end with; after a successful login the list must
  // still be empty.
  principal.encerrar = [&](int c) { codigos << c; };
  auto login = criarJanelaLogin(principal);
  login->mostrar();
  auto *janela = janelaDeLogin();
  ASSERT_TRUE(janela);
  EXPECT_FALSE(principal.isEnabled());
  EXPECT_EQ(janela->LblNomeCliente->text(), "LOJA TESTE");

  ui::testing::ScriptedMessageService roteiro;
  esperarMensagensDoLogin(roteiro);
  janela->editUsuario->setEditText("ADMIN");
  janela->EditSenha->setText("abc123");
  janela->BitBtn1Click();
  roteiro.verify();

  ASSERT_TRUE(janela->loginConcluido());
  EXPECT_TRUE(codigos.isEmpty());
  EXPECT_TRUE(principal.isEnabled());
  EXPECT_EQ(principal.estado.vEstado, "SE");
  EXPECT_GT(principal.estado.vCodigoOperador, 0);
  EXPECT_EQ(principal.vNomeUsuario, "ADMIN");
  EXPECT_TRUE(UsuarioTemPermissao("22", "V"));
  EXPECT_TRUE(UsuarioTemPermissao("613", "V"));
  // User, till and shift are joined into one panel, and the blank at the end is part of the
  // expected text.
  EXPECT_EQ(principal.statStbPrincipal[0]->text(), "ADMIN | Cx. 01 | Turno 1 ");
  EXPECT_EQ(principal.statStbPrincipal[2]->text(), "LOJA TESTE");
  EXPECT_EQ(principal.pgcNFC->currentWidget(), principal.tsNFE); // no CSC: the NF-e tab
}

TEST_P(JanelaPrincipalTest, TheLoginTakesTheKeysWhileTheMainFormWaits) {
  ServicosIndisponiveis servicos(pastaPrograma());
  TPrincipal principal(DModulo().Conexao, servicos.servicos(), pastaPrograma());
  principal.encerrar = [](int) {};
  // Unlike the test above, this one shows the main form, because the focus has to come back to it
  // at the end.
  principal.show();
  auto login = criarJanelaLogin(principal);
  login->mostrar();
  TFrmPedeSenha *janela = janelaDeLogin();
  ASSERT_TRUE(janela);
  EXPECT_TRUE(janela->isWindow());
  EXPECT_EQ(janela->windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(principal.isEnabled());
  ASSERT_TRUE(janela->isEnabled());
  // The keys below go to QApplication::focusWidget(), which can be null until the window is
  // active, so activation is awaited and the focus checked before typing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela, 60000));
  ASSERT_EQ(QApplication::focusWidget(), janela->editUsuario);

  ui::testing::ScriptedMessageService roteiro;
  esperarMensagensDoLogin(roteiro);
  QTest::keyClicks(QApplication::focusWidget(), "admin");
  // Lower-case typing has to read as the stored upper-case name.
  EXPECT_EQ(janela->editUsuario->currentText(), "ADMIN");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), janela->EditSenha);
  QTest::keyClicks(janela->EditSenha, "abc123");
  QTest::keyClick(janela->EditSenha, Qt::Key_Return);
  roteiro.verify();

  EXPECT_TRUE(janela->loginConcluido());
  // The login hides itself before the main form can take the keyboard; the form must then be
  // enabled, active and already focused on its first field.
  EXPECT_FALSE(janela->isVisible());
  EXPECT_TRUE(principal.isEnabled());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&principal, 60000));
  EXPECT_EQ(QApplication::focusWidget(), principal.EdtCodigo); // the NF-e tab's code field
}

// The login's menu, and the receipt-printer choice in it, by keys from either box: Shift+F10 or the menu key.
TEST_P(JanelaPrincipalTest, ThePrinterChoiceIsReachedByKeysFromTheLoginMenu) {
  ServicosIndisponiveis servicos(pastaPrograma());
  TPrincipal principal(DModulo().Conexao, servicos.servicos(), pastaPrograma());
  principal.encerrar = [](int) {};
  principal.show();
  auto login = criarJanelaLogin(principal);
  login->mostrar();
  TFrmPedeSenha *janela = janelaDeLogin();
  ASSERT_TRUE(janela);
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela, 60000));
  ui::testing::ScriptedMessageService roteiro;
  // Each row is one way in: the box that has the focus, and the key with its modifier that opens
  // the menu there.
  const struct {
    QWidget *caixa;
    Qt::Key tecla;
    Qt::KeyboardModifiers mod;
  } caminhos[] = {{janela->editUsuario, Qt::Key_F10, Qt::ShiftModifier}, {janela->EditSenha, Qt::Key_Menu, Qt::NoModifier}};
  for (const auto &c : caminhos) {
    // The offscreen platform has no window manager: a closed menu may leave no window with the focus,
    // where a desktop gives it back to the window beneath.
    ASSERT_TRUE(QTest::qWaitFor([janela] {
      if (!QApplication::activeWindow()) janela->activateWindow();
      return QApplication::activeWindow() == janela;
    }, 60000));
    c.caixa->setFocus();
    QTest::keyClick(QApplication::focusWidget(), c.tecla, c.mod);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, janela->PopupMenu1) << "no menu by keys from " << c.caixa->objectName().toStdString();
    // With nothing highlighted when the menu opens, one Down reaches its first entry.
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(janela->PopupMenu1->activeAction(), janela->DefinirImpressora1);
    // The printer window is modal and runs inside the Return key click, so its answer must be
    // queued first. Rejected closes it without a choice, and the login must still be there
    // afterwards.
    roteiro.expectModal(int(QDialog::Rejected)).caption("Define a marca da Impressora de NFC-e ");
    QTest::keyClick(menu, Qt::Key_Return);
    roteiro.verify();
    EXPECT_FALSE(janela->PopupMenu1->isVisible());
    EXPECT_TRUE(janela->isVisible());
  }
}

TEST_P(JanelaPrincipalTest, EscOnTheLoginEndsTheProgram) {
  ServicosIndisponiveis servicos(pastaPrograma());
  TPrincipal principal(DModulo().Conexao, servicos.servicos(), pastaPrograma());
  QList<int> codigos;
  principal.encerrar = [&](int c) { codigos << c; };
  principal.show();
  auto login = criarJanelaLogin(principal);
  login->mostrar();
  TFrmPedeSenha *janela = janelaDeLogin();
  ASSERT_TRUE(janela);
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela, 60000));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // Compares the whole list, so the form must be asked to end exactly once and with code 0.
  EXPECT_EQ(codigos, QList<int>{0});
  EXPECT_TRUE(janela->programaEncerrado());
}

TEST_P(JanelaPrincipalTest, TheLoginOpensTheScaleOfTheSettings) {
  ConfiguracaoVandrel ini(pastaPrograma() + "/Vandrel.ini");
  ini.gravar("MARCA_BALANCA", "tipo", "TOLEDO");
  // This path names nothing in the test's own folder, so opening the port fails in the same way on
  // any machine.
  ini.gravar("Porta_Balanca", "porta", pastaPrograma() + "/sem-balanca");
  ini.gravar("VELOCIDADE_PORTA_BALANCA", "velocidade", "9600");
  ServicosIndisponiveis servicos(pastaPrograma());
  TPrincipal principal(DModulo().Conexao, servicos.servicos(), pastaPrograma());
  principal.encerrar = [](int) {};
  auto login = criarJanelaLogin(principal);
  login->mostrar();
  TFrmPedeSenha *janela = janelaDeLogin();
  ASSERT_TRUE(janela);
  ui::testing::ScriptedMessageService roteiro;
  // The real scale component tried the port: no stand-in answered.
  roteiro.expectMessage(Button::Ok).text(QString::fromUtf8("Erro ao abrir a porta da balança."));
  // The scale error comes before the usual login messages and does not stop them: the login still
  // completes.
  esperarMensagensDoLogin(roteiro);
  janela->editUsuario->setEditText("ADMIN");
  janela->EditSenha->setText("abc123");
  QTest::keyClick(janela->EditSenha, Qt::Key_Return);
  roteiro.verify();
  EXPECT_TRUE(janela->loginConcluido());
}

} // namespace

// TEST_P bodies run only once their suite is instantiated with parameters, which is why this line
// must follow the class.
QUELVAR_BOTH_DATABASES(JanelaPrincipalTest);
