// Every small window of the program, shown and driven by keys and clicks only.
#include "Operador.h"

#include "app/login/TFormAlteraSenha.h"
#include "app/login/TFormConfImpresNFCe.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/permissions/TfrmVerificarPermissao.h"
#include "app/startup/TfrmSobre.h"
#include "app_login/LoginTestSupport.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

using operador::clicar;
using operador::digitar;
using operador::mostrar;
using operador::teclar;
using ui::Button;

// Each test builds a window, drives it and then checks both what it shows and what it left behind
// in the database, the settings or the caller's variables. Apart from the splash window, which is
// handled directly through QTest, the windows are opened by mostrar and worked through clicar,
// digitar and teclar, so keys land wherever the focus is and the order of steps matters. An
// expected message box is scripted in roteiro before the key or click that raises it. The fixtures
// prepare known users, permissions or settings first.
TEST(JanelaSobre, ShownCentredWithoutFrameAndPainted) {
  logintest::garantirAplicacao();
  auto *sobre = new TfrmSobre;  // deletes itself on close
  // The QPointer turns null when the window is destroyed, so the last check never touches a
  // deleted object.
  QPointer<TfrmSobre> vivo(sobre);
  sobre->show();  // a splash window is never the active one
  // Only exposure is awaited, because mostrar would also insist on activation.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sobre, 60000));
  EXPECT_TRUE(sobre->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(sobre->size(), QSize(622, 363));
  EXPECT_EQ(sobre->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
  const QImage imagem = sobre->grab().toImage();
  EXPECT_EQ(imagem.pixelColor(4, 4), QColor(130, 164, 255));
  // Each comparison adds 0 or 1, so this counts the pure white pixels in rows 60 to 179.
  // Antialiased edges don't count, hence a threshold instead of an exact number.
  int escritos = 0;  // the product's name, in white
  for (int x = 0; x < imagem.width(); ++x)
    for (int y = 60; y < 180; ++y) escritos += imagem.pixelColor(x, y) == QColor(Qt::white);
  EXPECT_GT(escritos, 200);
  // A stray click or key at the counter leaves it up until the start-up ends.
  QTest::mouseClick(sobre, Qt::LeftButton);
  QTest::keyClick(sobre, Qt::Key_A);
  EXPECT_TRUE(sobre->isVisible());
  sobre->close();
  // Deferred deletion normally waits for an event loop, and none runs here, so it is delivered
  // explicitly before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(vivo.isNull());
}

class JanelaAlteraSenha : public logintest::BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function. Without this
    // check the code would go on to use a database that was not prepared.
    if (IsSkipped() || HasFatalFailure()) return;
    criarAdministrador("ADMIN", "abc123");
  }
  QString senhaGravada() { return conn().query("select dsSenha from Senha where dsNome = 'ADMIN'").scalar().toString(); }
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(JanelaAlteraSenha, TypedFromTheUserToTheConfirmationAndSaved) {
  TFormAlteraSenha j(conn(), logintest::cifrar);
  mostrar(j);
  clicar(j.CbxFun);
  digitar("ADMIN");
  teclar(Qt::Key_Tab);
  digitar("abc123");
  teclar(Qt::Key_Tab);
  digitar("xy7");
  EXPECT_EQ(j.lblSenha->text(), "Fraca");
  // Typed after the earlier xy7, this makes the new password xy7789. The confirmation below is
  // first given as xy789, one 7 short.
  digitar("789");
  EXPECT_EQ(j.lblSenha->text(), "Forte");
  teclar(Qt::Key_Tab);
  digitar("xy789");
  roteiro.expectMessage(Button::Ok).text("A nova senha difere da confirmação da senha ou não é uma senha válida!");
  clicar(j.BtnMdImprimir);
  EXPECT_EQ(QApplication::focusWidget(), j.EdtNova);
  EXPECT_TRUE(j.isVisible());
  clicar(j.EdtConfirma);
  teclar(Qt::Key_End);
  // Home fixes the cursor at the start wherever the click put it. Two steps right then place it
  // between xy and 789.
  teclar(Qt::Key_Home);
  teclar(Qt::Key_Right);
  teclar(Qt::Key_Right);
  digitar("7");  // xy789 -> xy7789: the confirmation now matches
  EXPECT_EQ(j.EdtConfirma->text(), "xy7789");
  clicar(j.BtnMdImprimir);
  EXPECT_EQ(senhaGravada(), logintest::cifrar("xy7789"));
  EXPECT_EQ(j.result(), QDialog::Accepted);
  EXPECT_FALSE(j.isVisible());
}

TEST_P(JanelaAlteraSenha, EmptySaveIsRefusedAtTheUserAndEscapeLeaves) {
  TFormAlteraSenha j(conn(), logintest::cifrar);
  mostrar(j);
  roteiro.expectMessage(Button::Ok).text("Selecione um usuário!");
  clicar(j.BtnMdImprimir);
  // The focus may be reported on the combo box or on its inner line edit, so either is accepted.
  EXPECT_TRUE(QApplication::focusWidget() == j.CbxFun || QApplication::focusWidget() == j.CbxFun->lineEdit());
  digitar("ADMIN");
  teclar(Qt::Key_Escape);
  EXPECT_EQ(j.result(), QDialog::Rejected);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(senhaGravada(), logintest::cifrar("abc123"));
}

QUELVAR_BOTH_DATABASES(JanelaAlteraSenha);

// A radio button reacts to its round mark and caption, not to the empty space the layout gives it.
QPoint indicador(QAbstractButton *b) { return QPoint(8, b->height() / 2); }

// Gives each test its own settings file in a temporary folder that QUELVAR_HOME points to. The
// variable belongs to the whole process, so TearDown must remove it before later tests run.
class JanelaImpressora : public ::testing::Test {
protected:
  void SetUp() override {
    logintest::garantirAplicacao();
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
    // The file is local so that its destructor flushes and closes it before the test body reads
    // the settings.
    QFile f(pasta.filePath("Vandrel.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[IMP_FISCAL]\r\nflag=epson\r\n[PORTAIMP]\r\nPorta=COM1\r\n[PosPrinter]\r\nModelo=2\r\n");
  }
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }
  QTemporaryDir pasta;
  ui::testing::ScriptedMessageService roteiro;
  TConfiguracaoPrincipal cfg;
};

TEST_F(JanelaImpressora, AccessCodeTypedThenBrandPortAndProtocolChosenAndStored) {
  TFormConfImpresNFCe j(cfg, "ABCDEFG", true, nullptr);
  mostrar(j);
  clicar(j.rgImpressora->button(2), indicador(j.rgImpressora->button(2)));
  EXPECT_EQ(j.rgImpressora->checkedId(), 2);
  clicar(j.cbxPorta);
  // Selects the present text so that the typed port replaces it instead of being added to it.
  teclar(Qt::Key_A, Qt::ControlModifier);
  digitar("TCP:10.0.0.5:9100");
  teclar(Qt::Key_Tab, Qt::ShiftModifier);  // back to the protocol
  // Stops the test if the focus is elsewhere, since the Down key would then change another
  // control. From the Modelo=2 in the settings file, one Down gives index 3, the value stored at
  // the end.
  ASSERT_EQ(QApplication::focusWidget(), j.cbxModelo);
  teclar(Qt::Key_Down);
  EXPECT_EQ(j.cbxModelo->currentIndex(), 3);
  // Wrong code: the confirmation stays off and F2 does nothing.
  clicar(j.edtChave);
  digitar("ABCDEFX");
  teclar(Qt::Key_Tab);
  EXPECT_FALSE(j.btnConfirmarC->isEnabled());
  teclar(Qt::Key_F2);
  EXPECT_TRUE(roteiro.prompts().isEmpty());
  clicar(j.edtChave);
  teclar(Qt::Key_A, Qt::ControlModifier);
  // Lower case is accepted for the code given in capitals to the constructor.
  digitar("abcdefg");
  teclar(Qt::Key_Tab);  // the key after the code enables it
  ASSERT_TRUE(j.btnConfirmarC->isEnabled());
  // Answering No must leave the stored brand at epson. Each check builds a new
  // ConfiguracaoVandrel, so it does not rely on the cfg object the window holds.
  roteiro.expectMessage(Button::No).text("Tem certeza que deseja alterar a marca da impressora de NFC-e?");
  clicar(j.btnConfirmarC);
  EXPECT_EQ(ConfiguracaoVandrel().impressoraFiscal(), "epson");
  roteiro.expectMessage(Button::Yes);
  teclar(Qt::Key_F2);
  EXPECT_EQ(ConfiguracaoVandrel().impressoraFiscal(), "BEMATECH");
  EXPECT_EQ(ConfiguracaoVandrel().portaImpressora(), "TCP:10.0.0.5:9100");
  EXPECT_EQ(ConfiguracaoVandrel().modeloPosPrinter(0), 3);
  // The caller's cfg is updated along with the stored settings.
  EXPECT_EQ(cfg.modeloImpressora, "BEMATECH");
  teclar(Qt::Key_F4);
  EXPECT_FALSE(j.isVisible());
}

TEST_F(JanelaImpressora, LeaveButtonClosesWithoutStoring) {
  TFormConfImpresNFCe j(cfg, "ABCDEFG", true, nullptr);
  mostrar(j);
  clicar(j.rgImpressora->button(0), indicador(j.rgImpressora->button(0)));
  clicar(j.btnSairC);
  EXPECT_FALSE(j.isVisible());
  EXPECT_EQ(ConfiguracaoVandrel().impressoraFiscal(), "epson");
  EXPECT_TRUE(roteiro.prompts().isEmpty());
}

// Prepares two users whose permission rows for tag 612 differ only in dsVisualizar: GERENTE with X
// is granted access, OPERADOR with V is refused.
class JanelaPermissao : public logintest::BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    usuario("OPERADOR", "op1", 10, "V");
    usuario("GERENTE", "gerente", 20, "X");
  }
  // Adds the user and the permission as two rows joined by dsNome. The password is stored
  // enciphered, so tests type the plain text given here.
  void usuario(const QString &nome, const QString &senha, int pessoa, const QString &visualizar) {
    auto s = conn().query("INSERT INTO Senha (dsNome, dsSenha, cdPessoa) VALUES (:n, :s, :p)");
    s.bind("n", nome).bind("s", CifrarSenhaUsuario(senha, "C")).bind("p", pessoa).exec();
    auto p = conn().query("INSERT INTO Permissao (dsNome, nrTag, dsVisualizar) VALUES (:n, '612', :v)");
    p.bind("n", nome).bind("v", visualizar).exec();
  }
  ui::testing::ScriptedMessageService roteiro;
  // The window writes its answer into cd and concedida. As fixture members they outlive the
  // window, which is local to each test.
  int cd = 0;
  bool concedida = false;
};

TEST_P(JanelaPermissao, SupervisorTypedWithEnterBetweenTheFields) {
  TfrmVerificarPermissao j(nullptr, conn(), cd, concedida, "V", "612", "operador");
  mostrar(j);
  clicar(j.cbbUsuario);
  teclar(Qt::Key_A, Qt::ControlModifier);
  digitar("gerente");
  EXPECT_EQ(j.cbbUsuario->currentText(), "GERENTE");
  teclar(Qt::Key_Return);  // to the password
  ASSERT_EQ(QApplication::focusWidget(), j.EdtSenha);
  roteiro.expectMessage(Button::Ok).text("Acesso Negado").caption("Restrição de Acesso");
  digitar("errada");
  teclar(Qt::Key_Return);
  EXPECT_TRUE(j.isVisible());
  // The refused password stays selected, so the next typing replaces it; otherwise the field would
  // hold erradagerente.
  EXPECT_EQ(j.EdtSenha->selectedText(), "errada");
  EXPECT_FALSE(concedida);
  digitar("gerente");  // over the selection
  teclar(Qt::Key_Return);
  EXPECT_TRUE(concedida);
  // This is the cdPessoa stored for GERENTE, so the caller learns who gave the permission.
  EXPECT_EQ(cd, 20);
  EXPECT_EQ(j.result(), QDialog::Accepted);
}

TEST_P(JanelaPermissao, OperatorWithoutTheMarkIsRefusedAndEscapeLeaves) {
  TfrmVerificarPermissao j(nullptr, conn(), cd, concedida, "V", "612", "operador");
  mostrar(j);
  clicar(j.EdtSenha);
  roteiro.expectMessage(Button::Ok).text("Acesso Negado");
  // This is the password OPERADOR is stored with, so the refusal does not come from a mistyped
  // one.
  digitar("op1");
  teclar(Qt::Key_Return);
  EXPECT_FALSE(concedida);
  ASSERT_TRUE(j.isVisible());
  // Press and release are sent apart because teclar would send both at once and hide which of them
  // closes the window.
  QTest::keyPress(operador::foco(), Qt::Key_Escape);
  EXPECT_TRUE(j.isVisible()) << "closes when the key is released";
  QTest::keyRelease(operador::foco(), Qt::Key_Escape);
  EXPECT_FALSE(j.isVisible());
  EXPECT_FALSE(concedida);
}

QUELVAR_BOTH_DATABASES(JanelaPermissao);

}  // namespace
