// The fiscal-memory reading windows, typed into and clicked as shown: the range kinds switch the
// labels and boxes, a counter box is written back with the window's mask, and each command hands the
// reading the range it should.
#include "emission/ecf/JanelasLeituraECF.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform_ui/TestApp.h"

namespace {

// The windows are driven through real Qt events, so each test needs the application object and a
// window that is really on screen.
class JanelasLeituraECFTest : public testsupport::WithQtApp {
 protected:
  QList<PedidoLeituraECF> pedidos;
  // Gives the window a callback that only stores the request, so a test can check what a command
  // would read. It captures this and must not outlive the test.
  LeituraECF ler() {
    return [this](const PedidoLeituraECF& p) { pedidos << p; };
  }
  // The helpers return void because ASSERT macros need it. A failed assertion leaves the helper
  // only; the test itself goes on.
  static void mostrar(QDialog& j) {
    j.show();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j, 60000));
  }
  static void clicar(QAbstractButton* b) {
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    // on the indicator: a radio button takes clicks only on its indicator and text
    QTest::mouseClick(b, Qt::LeftButton, {}, qobject_cast<QRadioButton*>(b) ? QPoint(6, b->height() / 2) : b->rect().center());
  }
  // The box is rewritten when it loses the focus, so the Tab at the end is what triggers the mask.
  // Without it the text would stay as typed.
  static void digitar(QLineEdit* e, const QString& texto) {
    ASSERT_TRUE(e->isVisible() && e->isEnabled()) << e->objectName().toStdString();
    e->setFocus();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
  }
};

TEST_F(JanelasLeituraECFTest, TMFLMFCPassesDatesCountersOrTheCotepeFileDates) {
  TMFLMFC j(nullptr, ler());
  mostrar(j);
  EXPECT_EQ(j.windowTitle(), "MFLMFC");
  ASSERT_EQ(j.rgFaixa.size(), 3);
  EXPECT_TRUE(j.rgFaixa[0]->isChecked());
  EXPECT_FALSE(j.EdtCOOi->isVisible());
  EXPECT_EQ(j.DtInicial->date(), QDate::currentDate());
  EXPECT_EQ(j.DtInicial->toolTip(), "Data de início para leitura da memória fiscal");
  j.DtInicial->setDate(QDate(2026, 12, 1));
  // This button asks for the reading on paper, BitBtn1 for the one to a file; the arquivo flag
  // tells them apart. The end date was not touched, so it is still today.
  clicar(j.BtnArqMFD);
  const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
  ASSERT_EQ(pedidos.size(), 1);
  EXPECT_FALSE(pedidos[0].arquivo);
  EXPECT_EQ(pedidos[0].inicio, "01/12/2026");
  EXPECT_EQ(pedidos[0].fim, hoje);

  clicar(j.rgFaixa[1]);  // CRZ
  EXPECT_EQ(j.lblFaixa->text(), "Redução");
  EXPECT_EQ(j.lblInicio->text(), "Inicial");
  EXPECT_EQ(j.lblFim->text(), "Final");
  EXPECT_FALSE(j.DtInicial->isVisible());
  // Counters are filled with zeros to four digits, so 7 becomes 0007. Text that is no number
  // counts as zero and becomes 0000.
  digitar(j.EdtCOOi, "7");
  EXPECT_EQ(j.EdtCOOi->text(), "0007");
  digitar(j.EdtCOOf, "x");
  EXPECT_EQ(j.EdtCOOf->text(), "0000");
  clicar(j.BitBtn1);
  ASSERT_EQ(pedidos.size(), 2);
  EXPECT_TRUE(pedidos[1].arquivo);
  EXPECT_EQ(pedidos[1].inicio, "0007");
  EXPECT_EQ(pedidos[1].fim, "0000");

  clicar(j.rgFaixa[2]);  // Ato COTEPE 17/04: a file only, dates without separators
  EXPECT_EQ(j.lblInicio->text(), "De");
  EXPECT_TRUE(j.DtInicial->isVisible());
  EXPECT_FALSE(j.BtnArqMFD->isEnabled());
  // The start date set at the beginning survives the change to counters and back, now written as
  // 01122026.
  clicar(j.BitBtn1);
  ASSERT_EQ(pedidos.size(), 3);
  EXPECT_EQ(pedidos[2].inicio, "01122026");

  clicar(j.btnSair);
  EXPECT_FALSE(j.isVisible());
}

TEST_F(JanelasLeituraECFTest, SimplifiedReadingAndMirrorPassNoRange) {
  TMFLMFS s(nullptr, ler());
  mostrar(s);
  EXPECT_EQ(s.windowTitle(), "MFLMFS");
  ASSERT_EQ(s.rgFaixa.size(), 2);
  // Both commands work without a range, and the requests leave inicio empty instead of sending a
  // default.
  clicar(s.BtnArqMFD);
  clicar(s.BitBtn1);
  ASSERT_EQ(pedidos.size(), 2);
  EXPECT_FALSE(pedidos[0].arquivo);
  EXPECT_TRUE(pedidos[1].arquivo);
  EXPECT_TRUE(pedidos[1].inicio.isEmpty());
  s.close();

  TFrmEspelhoMDF m(nullptr, ler());
  mostrar(m);
  EXPECT_EQ(m.windowTitle(), "Espelho MDF");
  // This window has no such button and the pointer stays null, so code shared between the windows
  // must check it before use.
  EXPECT_EQ(m.BtnArqMFD, nullptr);
  EXPECT_TRUE(m.lblMensagem->text().isEmpty());
  clicar(m.rgFaixa[1]);  // COO
  // The coupon counter is masked to six digits here, 12 becoming 000012, against four for the
  // reduction counter in the other window.
  digitar(m.EdtCOOi, "12");
  EXPECT_EQ(m.EdtCOOi->text(), "000012");
  clicar(m.BitBtn1);
  ASSERT_EQ(pedidos.size(), 3);
  EXPECT_EQ(pedidos[2].janela, "TFrmEspelhoMDF");
  // The typed number is not handed on: the request names the window and leaves the range empty.
  EXPECT_TRUE(pedidos[2].inicio.isEmpty());
  EXPECT_EQ(m.btnSair->text(), "Sai&r");
  clicar(m.btnSair);
  EXPECT_FALSE(m.isVisible());
}

}  // namespace
