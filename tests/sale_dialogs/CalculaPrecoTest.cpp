// The unit price without IPI from a total with IPI: the rule's cases, and the window typed into
// with its confirmation handing the price over, a quantity of 0 refused.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "sale/dialogs/TFrmCalculaPrecoPetrobas.h"

namespace saledialogstest {
namespace {

TEST(TFrmCalculaPrecoPetrobas, PrecoUnitarioSemIpi) {
  struct Caso {
    const char *total, *ipi, *qtd;
    std::optional<double> esperado;
  };
  // 110,00 with 10% IPI is 110 / 1.10 = 100, and over a quantity of 4 it is 25. An IPI that is no
  // number counts as 0, so 90 over 3 gives 30. An empty total, or a quantity that is empty, no
  // number, zero or negative, gives no price at all.
  const Caso casos[] = {
      {"110,00", "10", "1", 100.0}, {"110,00", "10,00", "4", 25.0}, {"90", "0", "3", 30.0},
      {"90", "abc", "3", 30.0},     {"90", "0", "0", std::nullopt}, {"90", "0", "x", std::nullopt},
      {"90", "0", "", std::nullopt}, {"", "10", "1", std::nullopt},  {"90", "0", "-2", std::nullopt},
  };
  for (const Caso& c : casos) {
    const auto p = precoUnitarioSemIpi(QString::fromUtf8(c.total), QString::fromUtf8(c.ipi), QString::fromUtf8(c.qtd));
    // Stops on a mismatch, so that the expected value is not read below when there is none.
    ASSERT_EQ(p.has_value(), c.esperado.has_value()) << c.total << " " << c.ipi << " " << c.qtd;
    if (p) {
      EXPECT_NEAR(*p, *c.esperado, 1e-9) << c.total << " " << c.ipi << " " << c.qtd;
    }
  }
}

TEST(TFrmCalculaPrecoPetrobas, ConfirmarEntregaOPrecoEQuantidadeZeroRecusa) {
  testsupport::testApp();
  ui::testing::ScriptedMessageService m;
  QString preco = QStringLiteral("sem mudança");
  // Opens the window with a quantity and an IPI of 10%, waits until it is active so that the keys
  // reach it, and then runs the given steps. The price it hands over lands in preco.
  const auto abrir = [&](const QString& qtd, std::function<void(TFrmCalculaPrecoPetrobas&)> f) {
    TFrmCalculaPrecoPetrobas j(qtd, QStringLiteral("10,00"), [&](const QString& p) { preco = p; });
    j.show();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j, 60000));
    EXPECT_TRUE(j.EdtPrecoTotal->hasFocus());
    EXPECT_TRUE(j.EdtQtd->isReadOnly());
    // Selects the text already there, so the typed total replaces it.
    j.EdtPrecoTotal->selectAll();
    f(j);
  };
  abrir(QStringLiteral("4,000"), [&](TFrmCalculaPrecoPetrobas& j) {
    // The letter is dropped and the dot becomes a comma. On leaving the field, 110 / 1.10 / 4
    // gives 25,0000.
    QTest::keyClicks(j.EdtPrecoTotal, "110a.00");
    EXPECT_EQ(j.EdtPrecoTotal->text(), "110,00") << "value keys";
    QTest::keyClick(j.EdtPrecoTotal, Qt::Key_Tab);
    EXPECT_EQ(j.EdtUnitario->text(), "25,0000") << "computed on leaving the total";
    QTest::mouseClick(j.btnConfirmar, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Accepted);
  });
  EXPECT_EQ(preco, "25,0000");

  // Puts the marker back, so that the 25,0000 of the first window cannot pass for a result of the
  // second.
  preco = QStringLiteral("sem mudança");
  abrir(QStringLiteral("0,000"), [&](TFrmCalculaPrecoPetrobas& j) {
    QTest::keyClicks(j.EdtPrecoTotal, "110");
    // The expected message is set up before the click that raises it. The refusal leaves the
    // window open, and cancelling then hands over no price.
    m.expectMessage(ui::Button::Ok).textContains("quantidade maior que zero");
    QTest::mouseClick(j.btnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(j.isVisible());
    QTest::mouseClick(j.btnCancelar, Qt::LeftButton);
    EXPECT_EQ(j.result(), QDialog::Rejected);
  });
  EXPECT_EQ(preco, "sem mudança");
  EXPECT_EQ(m.pending(), 0);
}

}  // namespace
}  // namespace saledialogstest
