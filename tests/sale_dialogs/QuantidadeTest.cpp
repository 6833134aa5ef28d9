// The quantity window: its rules as a table, and the window opened from the counter's code field
// by its key, typed into, with the scale read by a double.
#include <QLineEdit>
#include <QTimer>

#include "sale/dialogs/Quantidade.h"
#include "sale/dialogs/TFrmQuantidade.h"
#include "platform_ui/TestApp.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// Checks the quantity window at three levels: the text rules as plain functions fed from a table
// of cases, the window alone with a lambda in place of the scale, and the window opened from the
// counter, where its result must reach the sale's quantity box and the item sold. The first two
// need no database.
struct CasoQuantidade {
  const char* digitado;
  int casas;
  bool nfe;
  const char* esperado;
};

TEST(TFrmQuantidade, EnterFormataOTextoDigitado) {
  // An empty text counts as 1. Zero and unreadable text such as "2,,5" end as 0,000 on the NF-e
  // but as 1 at the counter. The sign and letters are dropped, and at least three decimals are
  // shown: 2.5 gives 2,500 with casas 2 and 2,5000 with casas 4.
  const CasoQuantidade casos[] = {
      {"", 2, true, "1,000"},        {"", 2, false, "1,000"},     {"2.5", 2, true, "2,500"},
      {"2.5", 4, true, "2,5000"},    {"-2", 2, true, "2,000"},    {"0", 2, true, "0,000"},
      {"0", 2, false, "1"},          {"2,,5", 2, true, "0,000"},  {"2,,5", 2, false, "1"},
      {"1,25kg", 3, false, "1,250"}, {"abc", 2, true, "0,000"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(quantidade::confirmada(QString::fromUtf8(c.digitado), c.casas, c.nfe).toStdString(), c.esperado)
        << "\"" << c.digitado << "\" casas " << c.casas << (c.nfe ? " NF-e" : " balcão");
  EXPECT_EQ(quantidade::cancelada(true), "0,000");
  EXPECT_EQ(quantidade::cancelada(false), "1");
  EXPECT_EQ(quantidade::lidaDaBalanca("1,250"), "1,250");
  EXPECT_EQ(quantidade::lidaDaBalanca("0,000"), "1,000");
  EXPECT_EQ(quantidade::lidaDaBalanca(""), "1,000");
}

TEST(TFrmQuantidade, BalancaLidaAteAPrimeiraTecla) {
  // No fixture builds the application here, and Qt needs it before the first widget.
  testsupport::testApp();
  int leituras = 0;
  QString peso = QStringLiteral("0,000");
  // The lambda holds leituras and peso by reference, so both are declared before the window and
  // outlive it; changing peso changes the next reading.
  TFrmQuantidade f(QStringLiteral("1"), false, 3, [&] {
    ++leituras;
    return peso;
  });
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 60000));
  QTRY_COMPARE_WITH_TIMEOUT(leituras >= 1, true, 60000);
  EXPECT_EQ(f.EdtQuantidade->text(), "1,000");  // a scale that answers 0 leaves 1 selected
  EXPECT_EQ(f.EdtQuantidade->selectedText(), "1,000");
  peso = QStringLiteral("0,875");
  // Counted after the weight changed, so one more reading is certain to have seen 0,875.
  const int antes = leituras;
  QTRY_COMPARE_WITH_TIMEOUT(leituras > antes, true, 60000);
  EXPECT_EQ(f.EdtQuantidade->text(), "0,875");
  // The key takes off the last digit: 0,875 becomes 0,87, and the 0 typed next makes it 0,870.
  QTest::keyClick(f.EdtQuantidade, Qt::Key_Backspace);
  EXPECT_FALSE(f.tCapturar->isActive()) << "after the first key the scale is not read";
  QTest::keyClicks(f.EdtQuantidade, "0");
  QTest::keyClick(f.EdtQuantidade, Qt::Key_Return);
  EXPECT_EQ(f.resultado(), "0,870");
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

using TFrmQuantidadeNaVenda = Janelas;

TEST_P(TFrmQuantidadeNaVenda, MaisNoCodigoDoBalcaoPedeAQuantidadeEDepoisVende) {
  ScriptedMessageService m;
  // Filler text, there to show that the box is emptied.
  principal->edtCaixaLivreC->setText(QStringLiteral("ALGO"));
  m.expectModal(janela<TFrmQuantidade>([](TFrmQuantidade& f) {
    EXPECT_TRUE(f.EdtQuantidade->isEnabled());
    EXPECT_EQ(f.windowTitle(), "Multiplicar a quantidade  por:");
    EXPECT_EQ(f.EdtQuantidade->selectedText(), "1") << "the first key replaces the quantity shown";
    QTest::keyClicks(f.EdtQuantidade, "2.5");
    QTest::keyClick(f.EdtQuantidade, Qt::Key_Return);
  }));
  QTest::keyClick(principal->edtCodigoC, '+');
  EXPECT_EQ(principal->edtQtdC->text(), "2,500");
  EXPECT_EQ(principal->edtPrecoC->text(), "0,00");
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "");
  digitar("4");  // sold by the kilo
  EXPECT_EQ(celula(1, 4), "2,500");
  // 2.5 kg at 49.90 a kilo comes to 124.75.
  EXPECT_EQ(celula(1, 6), "124,75");

  // The x key opens the same window; Esc puts the counter's quantity back to 1.
  m.expectModal(janela<TFrmQuantidade>([](TFrmQuantidade& f) { QTest::keyClick(f.EdtQuantidade, Qt::Key_Escape); }));
  QTest::keyClick(principal->edtCodigoC, 'x');
  EXPECT_EQ(principal->edtQtdC->text(), "1");
  EXPECT_EQ(m.pending(), 0);
}

// The name lambda returns a constant, which works for a single database only: test names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Bancos, TFrmQuantidadeNaVenda, ::testing::Values(db::Driver::SQLite),
                         [](const auto&) { return "SQLite"; });

}  // namespace
}  // namespace saledialogstest
