/*
 * Drives the receipt-printer choice window against a Vandrel.ini in a temporary folder. The tests
 * follow one path: where the window takes its starting values from, when the access code enables
 * the confirmation, and what a confirmed choice writes back. The window's questions are answered
 * by the scripted message service, so each expected question is queued before the click or key
 * that raises it. Stored values are read through a new ConfiguracaoVandrel, not from the window's
 * own fields.
 */
#include "LoginTestSupport.h"

#include "app/login/TFormConfImpresNFCe.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/posprinter/TFxPosPrinter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

class ImpressoraTest : public ::testing::Test {
protected:
  void SetUp() override {
    logintest::garantirAplicacao();
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
    QFile f(pasta.filePath("Vandrel.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[IMP_FISCAL]\r\nflag=epson\r\n[PORTAIMP]\r\nPorta=COM1\r\n[PosPrinter]\r\nModelo=2\r\n");
  }
  // The folder is deleted with the fixture, so the variable must not go on naming it for later
  // tests.
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }
  // Types as the key event does: the handler runs while the box still holds the text before the
  // new character. For "abcdefg" its last call sees "abcdef", so the complete code is judged only
  // at one more key press.
  void digitarChave(TFormConfImpresNFCe &j, const QString &texto) {
    for (const QChar ch : texto) {
      j.edtChaveKeyPress(); // the text before the key decides
      j.edtChave->setText(j.edtChave->text() + ch);
    }
  }
  QTemporaryDir pasta;
  ui::testing::ScriptedMessageService roteiro;
  TConfiguracaoPrincipal cfg;
};

TEST_F(ImpressoraTest, OpenedFromTheLoginReadsTheSettingsFile) {
  TFormConfImpresNFCe j(cfg, "ABCDEFG", true, nullptr);
  // The file says "epson" in lower case; the window passes it to cfg in upper case and checks
  // button 3 for it.
  EXPECT_EQ(cfg.modeloImpressora, "EPSON");
  EXPECT_EQ(j.rgImpressora->checkedId(), 3);
  EXPECT_EQ(j.cbxModelo->currentIndex(), 2);
  EXPECT_EQ(j.cbxModelo->count(), 13);
  EXPECT_EQ(j.cbxPorta->currentText(), "COM1");
  EXPECT_GE(j.cbxPorta->findText("LPT1"), 0);
}

TEST_F(ImpressoraTest, AccessCodeEnablesTheConfirmation) {
  TFormConfImpresNFCe j(cfg, "ABCDEFG", true, nullptr);
  EXPECT_FALSE(j.btnConfirmarC->isEnabled());
  // Lower-case typing must match the upper-case code given to the constructor.
  digitarChave(j, "abcdefg");
  EXPECT_FALSE(j.btnConfirmarC->isEnabled()); // enabled at the key after the last letter
  j.edtChaveKeyPress();
  EXPECT_TRUE(j.btnConfirmarC->isEnabled());
  // The handler call inside this helper still sees the correct code; the one after it sees
  // "abcdefgx" and takes the confirmation away again.
  digitarChave(j, "x");
  j.edtChaveKeyPress();
  EXPECT_FALSE(j.btnConfirmarC->isEnabled());
  TFormConfImpresNFCe semChave(cfg, "", true, nullptr);
  semChave.edtChaveKeyPress();
  EXPECT_FALSE(semChave.btnConfirmarC->isEnabled()); // no access code configured: never
}

TEST_F(ImpressoraTest, ConfirmedChoiceIsStored) {
  TFormConfImpresNFCe j(cfg, "ABCDEFG", true, nullptr);
  j.rgImpressora->button(0)->setChecked(true);
  j.cbxPorta->setEditText("USB:ELGIN");
  j.cbxModelo->setCurrentIndex(4);
  roteiro.expectMessage(ui::Button::No).text("Tem certeza que deseja alterar a marca da impressora de NFC-e?");
  j.btnConfirmarCClick();
  // After "No" the file still holds the lower-case value from SetUp, so nothing was written. The
  // same click answered with "Yes" then stores brand, port and model together.
  EXPECT_EQ(ConfiguracaoVandrel().impressoraFiscal(), "epson");
  roteiro.expectMessage(ui::Button::Yes);
  j.btnConfirmarCClick();
  EXPECT_EQ(ConfiguracaoVandrel().impressoraFiscal(), ""); // "Nenhuma"
  EXPECT_EQ(ConfiguracaoVandrel().portaImpressora(), "USB:ELGIN");
  EXPECT_EQ(ConfiguracaoVandrel().modeloPosPrinter(0), 4);
  EXPECT_EQ(cfg.modeloImpressora, "");
}

// Typed into the port box and left with Enter: the component keeps the port normalised, and a text
// that names no port gives the box the component's previous one back.
TEST_F(ImpressoraTest, PortTypedIsNormalisedByTheComponentOrRefused) {
  // Declared before the window, so it outlives the window that holds its address.
  posprinter::TFxPosPrinter componente;
  TFormConfImpresNFCe j(cfg, "ABCDEFG", true, nullptr);
  j.componente = &componente;
  j.show();
  // The cases share one component and depend on their order. "tcp:caixa:9100" is accepted, so the
  // three refused texts after it, with port 99999, com0 and an empty raw:, all bring back
  // "TCP:caixa:9100". A new case placed between them changes what the later ones must show.
  struct Caso {
    const char *digitado, *mostrado;
  } casos[] = {{"  usb:lp1 ", "USB:lp1"}, {"com3", "COM3"}, {"tcp:caixa:9100", "TCP:caixa:9100"},
               {"TCP:caixa:99999", "TCP:caixa:9100"}, {"com0", "TCP:caixa:9100"}, {"raw:", "TCP:caixa:9100"},
               {"\\\\localhost\\Epson", "\\\\localhost\\Epson"}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.digitado);
    QLineEdit *caixa = j.cbxPorta->lineEdit();
    caixa->setFocus();
    // The typed text has to replace what the previous case left in the box, not be added to it.
    caixa->selectAll();
    QTest::keyClicks(caixa, QString::fromLatin1(c.digitado));
    QTest::keyClick(caixa, Qt::Key_Return);
    EXPECT_EQ(j.cbxPorta->currentText(), QString::fromLatin1(c.mostrado));
    EXPECT_EQ(componente.Porta, QString::fromLatin1(c.mostrado));
  }
  roteiro.expectMessage(ui::Button::Yes).text("Tem certeza que deseja alterar a marca da impressora de NFC-e?");
  j.btnConfirmarCClick();
  // The last accepted port is the one stored, with its backslashes intact after the trip through
  // the settings file.
  EXPECT_EQ(ConfiguracaoVandrel().portaImpressora(), "\\\\localhost\\Epson");
}

TEST_F(ImpressoraTest, OpenedFromTheMainFormStartsFromItsBrand) {
  // With false as the third argument the brand comes from cfg: button 4 for ELGINI9, although the
  // file still says epson. The port list is not filled in this case.
  cfg.modeloImpressora = "ELGINI9";
  TFormConfImpresNFCe j(cfg, "ABCDEFG", false, nullptr);
  EXPECT_EQ(j.rgImpressora->checkedId(), 4);
  EXPECT_EQ(j.cbxPorta->count(), 0);
}

// A fresh installation has no access code: the first code typed (four characters at least) enables the
// confirmation and is stored with the choice; the next opening asks for it, and a wrong one never enables it.
TEST_F(ImpressoraTest, FreshInstallationDefinesItsAccessCodeByKeys) {
  {
    // The first window lives in its own block, so it is gone before the second opening and the
    // code can only come from what was stored.
    TFormConfImpresNFCe j(cfg, TFormConfImpresNFCe::chaveDaInstalacao(), true, nullptr);
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    EXPECT_TRUE(j.lblPrimeiraChave->isVisible());
    j.edtChave->setFocus();
    QTest::keyClicks(j.edtChave, "abc");
    QTest::keyClick(j.edtChave, Qt::Key_Tab);
    EXPECT_FALSE(j.btnConfirmarC->isEnabled());  // three characters are too few
    j.edtChave->setFocus();
    // Added to the "abc" already in the box, this makes the fourth character. The code is kept in
    // upper case, "ABCD".
    QTest::keyClicks(j.edtChave, "d");
    // Enter enables the confirmation and, the default button, runs it.
    roteiro.expectMessage(ui::Button::No).text("Tem certeza que deseja alterar a marca da impressora de NFC-e?");
    QTest::keyClick(j.edtChave, Qt::Key_Return);
    ASSERT_TRUE(j.btnConfirmarC->isEnabled());
    EXPECT_EQ(j.chaveAcesso(), "");  // "Não": nothing stored
    roteiro.expectMessage(ui::Button::Yes);
    QTest::mouseClick(j.btnConfirmarC, Qt::LeftButton);
    EXPECT_EQ(j.chaveAcesso(), "ABCD");
    EXPECT_FALSE(j.lblPrimeiraChave->isVisible());
  }
  EXPECT_EQ(QSettings(pasta.filePath("Instalacao.ini"), QSettings::IniFormat).value("Impressora/ChaveAcesso").toString(), "ABCD");
  // No brand button was touched, yet confirming rewrote the file's "epson" as "EPSON".
  EXPECT_EQ(ConfiguracaoVandrel().impressoraFiscal(), "EPSON");

  TFormConfImpresNFCe j(cfg, TFormConfImpresNFCe::chaveDaInstalacao(), true, nullptr);
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  EXPECT_FALSE(j.lblPrimeiraChave->isVisible());
  j.edtChave->setFocus();
  // Four characters were enough to define a code on the first opening; now they must also match
  // the stored one.
  QTest::keyClicks(j.edtChave, "wxyz");
  QTest::keyClick(j.edtChave, Qt::Key_Return);
  EXPECT_FALSE(j.btnConfirmarC->isEnabled());
  QTest::keyClick(&j, Qt::Key_F2);  // refused: no question is asked
  j.edtChave->clear();
  QTest::keyClicks(j.edtChave, "abcd");
  // Enter enables the confirmation and runs it at once, so a question has to be waiting for an
  // answer here too.
  roteiro.expectMessage(ui::Button::No);
  QTest::keyClick(j.edtChave, Qt::Key_Return);
  EXPECT_TRUE(j.btnConfirmarC->isEnabled());
}

} // namespace
