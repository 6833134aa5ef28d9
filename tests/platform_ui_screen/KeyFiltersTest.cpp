/*
 * Checks the key filters twice: called directly on a single character, then installed on input
 * boxes that receive simulated typing. A filter gets the character by reference and may keep it,
 * change it or blank it. The fixture swaps the beep for a counter, so a refused key can be told
 * from one dropped in silence.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/KeyFilters.h"
#include "platform_ui/TestApp.h"

namespace {

class KeyFiltersTest : public testsupport::WithQtApp {
 protected:
  void SetUp() override {
    // The callback captures this fixture, so TearDown has to put the earlier one back before the
    // fixture is destroyed.
    previous = setKeyBeep([this] { ++beeps; });
  }
  void TearDown() override { setKeyBeep(previous); }

  int beeps = 0;
  std::function<void()> previous;
};

TEST_F(KeyFiltersTest, EachFilterLetsThroughItsKeys) {
  // A default QChar is the null character, the value a filter leaves when it refuses a key.
  const QChar none;
  // Control characters reach a filter as codes: 8 is backspace, 22 is Ctrl+V and 3 is Ctrl+C.
  // 0x0663 is an Arabic-Indic digit, which Unicode counts as a digit, so the value filter has to
  // accept 0 to 9 alone.
  const struct {
    const char* name;
    KeyFilter filter;
    QChar typed;
    QChar result;
    bool beep;
  } cases[] = {
      {"valor dot", FiltrarTeclaValor, u'.', u',', false},
      {"valor comma", FiltrarTeclaValor, u',', u',', false},
      {"valor minus", FiltrarTeclaValor, u'-', u'-', false},
      {"valor digit", FiltrarTeclaValor, u'7', u'7', false},
      {"valor backspace", FiltrarTeclaValor, QChar(8), QChar(8), false},
      {"valor letter", FiltrarTeclaValor, u'a', none, true},
      {"valor blank", FiltrarTeclaValor, u' ', none, true},
      {"valor other digit", FiltrarTeclaValor, QChar(0x0663), none, true},
      {"numero digit", FiltrarTeclaNumero, u'0', u'0', false},
      {"numero backspace", FiltrarTeclaNumero, QChar(8), QChar(8), false},
      {"numero paste", FiltrarTeclaNumero, QChar(22), QChar(22), false},
      {"numero copy", FiltrarTeclaNumero, QChar(3), none, true},
      {"numero comma", FiltrarTeclaNumero, u',', none, true},
      {"numero dot", FiltrarTeclaNumero, u'.', none, true},
      {"bloquear digit", BloquearDigitos, u'9', none, false},
      {"bloquear letter", BloquearDigitos, u'x', u'x', false},
      {"bloquear dot", BloquearDigitos, u'.', u'.', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter runs on through the loop, so it starts again for each case.
    beeps = 0;
    QChar key = c.typed;
    c.filter(key);
    EXPECT_EQ(key, c.result);
    EXPECT_EQ(beeps, c.beep ? 1 : 0);
  }
}

TEST_F(KeyFiltersTest, PriceBoxWritesCommaAndSwallowsLetters) {
  QLineEdit box;
  installKeyFilter(&box, FiltrarTeclaValor);
  QSignalSpy returns(&box, &QLineEdit::returnPressed);
  // The dot arrives as a comma, the letter is dropped with the one beep, and the minus is accepted
  // even at the end.
  QTest::keyClicks(&box, QStringLiteral("12.5a-"));
  EXPECT_EQ(box.text(), QStringLiteral("12,5-"));
  EXPECT_EQ(beeps, 1);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.text(), QStringLiteral("12,5"));
  // Puts the cursor before the 5, which Delete then removes; neither key adds a beep.
  QTest::keyClick(&box, Qt::Key_Left);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.text(), QStringLiteral("12,"));
  QTest::keyClick(&box, Qt::Key_Return);  // never filtered
  EXPECT_EQ(returns.count(), 1);
  EXPECT_EQ(beeps, 1);
}

TEST_F(KeyFiltersTest, EditableComboIsFilteredOnTheComboItself) {
  QComboBox combo;
  combo.setEditable(true);
  installKeyFilter(&combo, FiltrarTeclaNumero);
  // The dot and the x are refused, one beep each, and the digits around them still join up as 123.
  QTest::keyClicks(&combo, QStringLiteral("1.2x3"));
  EXPECT_EQ(combo.currentText(), QStringLiteral("123"));
  EXPECT_EQ(beeps, 2);
}

TEST_F(KeyFiltersTest, DescriptionBoxRefusesDigitsSilently) {
  QLineEdit box;
  installKeyFilter(&box, BloquearDigitos);
  // Only the 7 goes; the blanks on both sides of it stay, hence two in a row.
  QTest::keyClicks(&box, QStringLiteral("Rua 7 de Setembro"));
  EXPECT_EQ(box.text(), QStringLiteral("Rua  de Setembro"));
  EXPECT_EQ(beeps, 0);
}

}  // namespace
