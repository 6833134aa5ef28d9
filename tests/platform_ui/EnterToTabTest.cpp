#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"

namespace {

class EnterToTabTest : public testsupport::WithQtApp {
 protected:
  void SetUp() override {
    ui::installEnterToTab(testsupport::testApp());
    ASSERT_EQ(ui::enterToTabOffLevel(), 0);
    auto* layout = new QVBoxLayout(&window);
    for (auto*& e : edits) {
      e = new QLineEdit(&window);
      layout->addWidget(e);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    edits[0]->setFocus();
    ASSERT_TRUE(edits[0]->hasFocus());
  }
  void TearDown() override {
    while (ui::enterToTabOffLevel() > 0) ui::ProcessaMsg();
  }

  // Presses the key on the focused field and lets the queued Tab through.
  void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  QWidget window;
  QLineEdit* edits[3] = {};
};

TEST_F(EnterToTabTest, EnterMovesToNextFieldAndIsStillDelivered) {
  QSignalSpy returns(edits[0], &QLineEdit::returnPressed);
  press(Qt::Key_Return);
  EXPECT_EQ(returns.count(), 1);
  EXPECT_TRUE(edits[1]->hasFocus());
  press(Qt::Key_Enter);  // the keypad key too
  EXPECT_TRUE(edits[2]->hasFocus());
}

TEST_F(EnterToTabTest, KeyFromTheWindowSystemMovesOneField) {
  // Through the window, as the platform delivers it: the press reaches the
  // window and then the field, and still yields one Tab.
  QSignalSpy returns(edits[0], &QLineEdit::returnPressed);
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(returns.count(), 1);
  EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(EnterToTabTest, EnterInADialogStillPressesItsDefaultButton) {
  QDialog dialog;
  auto* field = new QLineEdit(&dialog);
  auto* next = new QLineEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(field);
  layout->addWidget(next);
  layout->addWidget(ok);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));
  field->setFocus();
  press(Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(EnterToTabTest, OtherKeysDoNotMoveFocus) {
  press(Qt::Key_A);
  press(Qt::Key_Space);
  EXPECT_TRUE(edits[0]->hasFocus());
  EXPECT_EQ(edits[0]->text(), QStringLiteral("a "));
}

TEST_F(EnterToTabTest, SwitchingOffNests) {
  QSignalSpy returns(edits[0], &QLineEdit::returnPressed);
  ui::NaoProcessaMsg();
  ui::NaoProcessaMsg();
  EXPECT_FALSE(ui::enterToTabActive());
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[0]->hasFocus());
  ui::ProcessaMsg();  // the inner one is done; the outer still holds
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[0]->hasFocus());
  EXPECT_EQ(returns.count(), 2);  // Enter is delivered while off
  ui::ProcessaMsg();
  EXPECT_TRUE(ui::enterToTabActive());
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(EnterToTabTest, ExtraSwitchOnDoesNotCarryOver) {
  ui::ProcessaMsg();
  ui::ProcessaMsg();
  ui::NaoProcessaMsg();
  EXPECT_FALSE(ui::enterToTabActive());
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[0]->hasFocus());
}

TEST_F(EnterToTabTest, GuardRestoresTheLevelItFound) {
  {
    ui::EnterToTabOff off;
    EXPECT_FALSE(ui::enterToTabActive());
    // A window that switches it on early for its own fields...
    ui::ProcessaMsg();
    ui::ProcessaMsg();
    EXPECT_TRUE(ui::enterToTabActive());
    {
      ui::EnterToTabOff inner;
      ui::NaoProcessaMsg();  // ...or leaves one switch-off behind
    }
    EXPECT_TRUE(ui::enterToTabActive());
  }
  EXPECT_EQ(ui::enterToTabOffLevel(), 0);
  ui::NaoProcessaMsg();
  {
    ui::EnterToTabOff off;
  }
  EXPECT_EQ(ui::enterToTabOffLevel(), 1);  // the caller's switch-off stands
}

TEST_F(EnterToTabTest, BoxOpenedByTheEnterKeepsTheFocus) {
  ui::testing::ScriptedMessageService script;
  script.expectMessage(ui::Button::Ok).text(QStringLiteral("Valor inválido"));
  QObject::connect(edits[0], &QLineEdit::returnPressed,
                   [] { ui::warning(QStringLiteral("Valor inválido"), ui::captions::atencao()); });
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[0]->hasFocus());
  ASSERT_EQ(script.prompts().size(), 1);
  EXPECT_TRUE(script.prompts()[0].enterToTabWasOff);
  EXPECT_TRUE(ui::enterToTabActive());
}

// A window opened by Enter moves through its own fields on Enter, unless it is
// marked as one that handles Enter itself; no Tab crosses into it or back.
TEST_F(EnterToTabTest, WindowOpenedByEnterMovesOnInsideAndGivesNoTabBack) {
  for (const bool marcada : {false, true}) {
    SCOPED_TRACE(marcada);
    ui::QtMessageService real;
    ui::MessageService* before = ui::setMessages(&real);
    QDialog dialog(&window);
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new QLineEdit(&dialog);
    auto* second = new QLineEdit(&dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    if (marcada) ui::semEnterParaTab(dialog);
    QWidget* focoAoAbrir = nullptr;
    QWidget* focoAposEnter = nullptr;
    auto conn = QObject::connect(edits[0], &QLineEdit::returnPressed, [&] {
      QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));
        QCoreApplication::processEvents();
        focoAoAbrir = QApplication::focusWidget();
        press(Qt::Key_Return);
        focoAposEnter = QApplication::focusWidget();
        dialog.accept();
      });
      ui::runModal(dialog);
    });
    press(Qt::Key_Return);
    EXPECT_EQ(focoAoAbrir, first);
    EXPECT_EQ(focoAposEnter, marcada ? first : second);
    EXPECT_EQ(ui::enterToTabOffLevel(), 0);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(edits[0]->hasFocus());
    QObject::disconnect(conn);
    ui::setMessages(before);
  }
}

// A widget that keeps its Enter says so; the nearest mark up to the window decides, and a real box
// opened meanwhile leaves nothing switched off.
TEST_F(EnterToTabTest, AWidgetThatKeepsEnterGetsNoTabAndABoxLeavesItOn) {
  ui::mantemEnter(*edits[1]);
  edits[1]->setFocus();
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[1]->hasFocus()) << "the marked field keeps its Enter";
  ui::QtMessageService real;
  ui::MessageService* before = ui::setMessages(&real);
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  ui::information(QStringLiteral("Gravado."), ui::captions::informacao());
  ui::setMessages(before);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
  EXPECT_EQ(ui::enterToTabOffLevel(), 0);
  edits[0]->setFocus();
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[1]->hasFocus()) << "an unmarked field moves on after the box";
  // A window that keeps Enter with one field that gives it back.
  ui::mantemEnter(window);
  ui::mantemEnter(*edits[1], false);
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[2]->hasFocus());
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[2]->hasFocus()) << "unmarked inside a marked window";
}

TEST_F(EnterToTabTest, RemovedFilterDoesNothing) {
  ui::removeEnterToTab();
  EXPECT_FALSE(ui::enterToTabActive());
  press(Qt::Key_Return);
  EXPECT_TRUE(edits[0]->hasFocus());
}

}  // namespace
