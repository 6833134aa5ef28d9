/*
 * Checks the Qt message service in two ways. Some tests build a box with buildMessageBox or
 * buildInputDialog and read its properties without showing it. The rest call message, input or
 * runModal, which return only once the window has closed, so whatever works the window is
 * scheduled before the call: whenOpen queues one callback, and the two shortcut tests start a
 * repeating timer. Those two also install the service program-wide with setMessages, because the
 * code under their shortcut goes through the free functions of ui, and put the previous service
 * back as their last step.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageDlgDef.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "platform_ui/TestApp.h"

namespace {

using ui::Button;
using ui::Icon;
using ui::QtMessageService;

class QtMessageServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::testApp(); }

  // Works the modal widget once the service has opened it.
  static void whenOpen(std::function<void(QWidget*)> work) {
    // A zero timer fires when an event loop next turns, here the one that the blocking call runs
    // while its window is open. So whenOpen has to come before message(), input() or runModal(),
    // and each call of it serves one window.
    QTimer::singleShot(0, [work] {
      QWidget* modal = QApplication::activeModalWidget();
      // ASSERT_NE returns from this lambda alone: work is skipped and never gets a null widget,
      // while the test body carries on.
      ASSERT_NE(modal, nullptr);
      work(modal);
    });
  }

  static QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* b : box.buttons()) texts << b->text();
    // QMessageBox lays its buttons out by platform style, not in the order of the request. Sorting
    // makes the lists comparable, so expected lists have to be written in sorted order too.
    texts.sort();
    return texts;
  }

  // The match is exact and includes the "&" of the shortcut letter, so "Sim" would not find
  // "&Sim". Answers null when no button has the text, and the callers use the result directly.
  static QAbstractButton* buttonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
      if (b->text() == text) return b;
    return nullptr;
  }
};

TEST_F(QtMessageServiceTest, BoxCarriesCaptionTextAndIcon) {
  const struct {
    Icon icon;
    QMessageBox::Icon expected;
  } cases[] = {
      {Icon::Warning, QMessageBox::Warning},
      {Icon::Error, QMessageBox::Critical},
      {Icon::Information, QMessageBox::Information},
      {Icon::Confirmation, QMessageBox::Question},
      {Icon::None, QMessageBox::NoIcon},
  };
  for (const auto& c : cases) {
    ui::MessageRequest r;
    r.text = QStringLiteral("Rotina em Desenvolvimento!");
    r.caption = QStringLiteral("Atenção");
    r.icon = c.icon;
    auto box = QtMessageService::buildMessageBox(r);
    EXPECT_EQ(box->icon(), c.expected);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Atenção"));
    EXPECT_EQ(box->text(), QStringLiteral("Rotina em Desenvolvimento!"));
    // The request names no buttons, so this also pins the default set: a single OK.
    EXPECT_EQ(buttonTexts(*box), QStringList{QStringLiteral("OK")});
  }
}

TEST_F(QtMessageServiceTest, ButtonsArePortugueseAndTheDefaultIsHonoured) {
  ui::MessageRequest r;
  r.text = QStringLiteral("Deseja realmente sair do sistema?");
  r.caption = ui::captions::confirmacao();
  r.buttons = {Button::Yes, Button::No, Button::Cancel};
  r.defaultButton = Button::No;
  auto box = QtMessageService::buildMessageBox(r);
  // Sorted order, not the order asked for: "&" comes before the letters, which puts "&Não" and
  // "&Sim" ahead of "Cancelar".
  EXPECT_EQ(buttonTexts(*box), (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim"), QStringLiteral("Cancelar")}));
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Não"));
  EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancelar"));

  r.defaultButton = Button::None;  // the first button then
  box = QtMessageService::buildMessageBox(r);
  // "First" means first in r.buttons, which is Yes, and not the first of the sorted texts, which
  // would be "&Não".
  EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Sim"));
}

TEST_F(QtMessageServiceTest, RelabelledBoxShowsTheProgramCaptionsAndHints) {
  ui::MessageRequest r;
  r.buttons = {Button::Yes, Button::No};
  r.defaultButton = Button::No;
  r.relabel = ui::messageDlgDef2Texts();
  auto box = QtMessageService::buildMessageBox(r);
  EXPECT_EQ(buttonTexts(*box), (QStringList{QStringLiteral("NF-e salva"), QStringLiteral("XML")}));
  // The default is still chosen by Button::No; relabelling changes the text shown and not the
  // button's identity. No reads "XML", which leaves "NF-e salva" to Yes.
  EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("XML"));
  EXPECT_EQ(buttonWithText(*box, QStringLiteral("NF-e salva"))->toolTip(),
            QStringLiteral("Importar a NF-e salva neste computador. (Opção disponivel somente para NF-e)"));

  r.buttons = {Button::Yes, Button::No, Button::Ok};
  r.relabel = ui::messageDlgDef3Texts();
  box = QtMessageService::buildMessageBox(r);
  EXPECT_EQ(buttonTexts(*box), (QStringList{QStringLiteral("Outros"), QStringLiteral("Quantidade"), QStringLiteral("Valor")}));
}

TEST_F(QtMessageServiceTest, ShownBoxAnswersThePressedButtonWithEnterToTabOff) {
  QtMessageService real;
  ui::MessageRequest r;
  r.caption = ui::captions::aviso();
  r.buttons = {Button::Yes, Button::No};
  r.relabel = ui::messageDlgDef3Texts();
  // Starts at a value the level never takes here, so a callback that did not run is told apart
  // from a level of 0.
  int levelWhileOpen = -1;
  whenOpen([&](QWidget* w) {
    // Has to be read while the box is open: by the time message() returns the level is back at 0.
    levelWhileOpen = ui::enterToTabOffLevel();
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Aviso"));
    buttonWithText(*box, QStringLiteral("Valor"))->click();
  });
  // "Valor" is the caption given to No, so the click on it must come back as Button::No: callers
  // get the button's identity whatever its label says.
  EXPECT_EQ(real.message(r), Button::No);
  EXPECT_EQ(levelWhileOpen, 1);
  EXPECT_EQ(ui::enterToTabOffLevel(), 0);
}

// Cancel wins when it is offered, then No. A box with OK alone answers OK, so Esc can close that
// one too.
TEST_F(QtMessageServiceTest, EscapeAnswersCancelThenNo) {
  const struct {
    ui::Buttons buttons;
    Button expected;
  } cases[] = {
      {{Button::Yes, Button::No, Button::Cancel}, Button::Cancel},
      {{Button::Yes, Button::No}, Button::No},
      {{Button::Ok}, Button::Ok},
  };
  QtMessageService real;
  for (const auto& c : cases) {
    ui::MessageRequest r;
    r.buttons = c.buttons;
    whenOpen([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(real.message(r), c.expected);
  }
}

TEST_F(QtMessageServiceTest, InputBoxAnswersTypedTextOrNothing) {
  QtMessageService real;
  ui::InputRequest r;
  r.caption = QStringLiteral("Markup");
  r.prompt = QStringLiteral("Digite a porcentagem do aumento");
  r.text = QStringLiteral("10");
  whenOpen([](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Markup"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Digite a porcentagem do aumento"));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("10"));
    // The text comes back as typed, decimal comma included; the service does no number conversion.
    dialog->setTextValue(QStringLiteral("12,5"));
    dialog->accept();
  });
  EXPECT_EQ(real.input(r), QStringLiteral("12,5"));
  whenOpen([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  // Refusing answers nullopt although the box still held its initial "10", so a caller can tell a
  // refusal from an accepted text, even an empty one.
  EXPECT_EQ(real.input(r), std::nullopt);
}

TEST_F(QtMessageServiceTest, PasswordBoxIsMasked) {
  ui::InputRequest r;
  r.echo = ui::Echo::Password;
  EXPECT_EQ(QtMessageService::buildInputDialog(r)->textEchoMode(), QLineEdit::Password);
  r.echo = ui::Echo::Normal;
  EXPECT_EQ(QtMessageService::buildInputDialog(r)->textEchoMode(), QLineEdit::Normal);
}

// A data-entry window keeps Enter moving to its next field; a window marked as
// handling Enter itself runs with it off.
TEST_F(QtMessageServiceTest, ModalWindowKeepsEnterToTabUnlessMarked) {
  for (const bool marcada : {false, true}) {
    QtMessageService real;
    QDialog dialog;
    if (marcada) ui::semEnterParaTab(dialog);
    int levelWhileOpen = -1;
    whenOpen([&](QWidget* w) {
      levelWhileOpen = ui::enterToTabOffLevel();
      EXPECT_EQ(w, &dialog);
      // 5 is neither Rejected (0) nor Accepted (1), so getting it back shows that runModal passes
      // on the window's own result code.
      dialog.done(5);
    });
    EXPECT_EQ(real.runModal(dialog), 5);
    // Unlike a message box, which raises the level by itself, a window raises it only when
    // semEnterParaTab has marked it.
    EXPECT_EQ(levelWhileOpen, marcada ? 1 : 0);
    EXPECT_EQ(ui::enterToTabOffLevel(), 0);
  }
}

// Two boxes in a row from a shortcut key of a window, as the counter asks an item and then its price:
// once they close the window takes its shortcut keys again, whether the answer was taken or refused.
TEST_F(QtMessageServiceTest, WindowTakesItsShortcutsBackAfterTwoBoxesInARow) {
  QtMessageService real;
  // setMessages hands back the service it replaces. The pointer is kept for the end of the test
  // because real is a local and must not stay installed after it is gone.
  ui::MessageService* antes = ui::setMessages(&real);
  QWidget janela;
  janela.setWindowTitle(QStringLiteral("Balcão"));
  auto* campo = new QLineEdit(&janela);
  QAction acao(&janela);
  acao.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  // With this context the shortcut fires only while the window or one of its children has the
  // focus, so a second firing shows that the focus came back after the boxes.
  acao.setShortcutContext(Qt::WidgetWithChildrenShortcut);
  janela.addAction(&acao);
  QStringList respostas;
  QObject::connect(&acao, &QAction::triggered, &janela, [&] {
    const auto item = ui::inputQuery(QStringLiteral("Item"), QStringLiteral("Número do item"));
    // The price is asked only after an item was given. A refused price is added as an empty
    // string, so an answered item adds two entries in either case.
    if (item) respostas << *item << ui::inputQuery(QStringLiteral("Valor"), QStringLiteral("Novo valor")).value_or(QString());
  });
  // Answers each box as it opens: "1", then the price, by keys.
  QTimer resposta;
  // QPointer turns null when its box is deleted, so a later box that happens to get the same
  // address is not taken for one already answered.
  QList<QPointer<QWidget>> respondidas;
  QStringList textos{QStringLiteral("1"), QStringLiteral("99,00"), QStringLiteral("1"), QStringLiteral("20,00")};
  QObject::connect(&resposta, &QTimer::timeout, &janela, [&] {
    QWidget* box = QApplication::activeModalWidget();
    // The timer keeps ticking inside the loop of an open box, and with no box at all. Each box
    // gets one text; later ticks on the same box do nothing.
    if (!box || respondidas.contains(box) || textos.isEmpty()) return;
    respondidas << box;
    QTest::keyClicks(box->focusWidget(), textos.takeFirst());
    QTest::keyClick(box->focusWidget(), Qt::Key_Return);
  });
  resposta.start(10);
  janela.show();
  campo->setFocus();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  for (int vez = 1; vez <= 2; ++vez) {
    // Both boxes open and close inside this call, since the shortcut's handler blocks on each.
    // That is why the count can be checked on the next line: 2 after the first try, 4 after the
    // second.
    QTest::keyClick(janela.windowHandle(), Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(respostas.size(), 2 * vez) << "the window took no shortcut before try " << vez;
    // The window may become active again a little later, and the next key press needs it active.
    // The wait ends as soon as it is; 60 seconds is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.isActiveWindow(); }, 60000));
  }
  EXPECT_EQ(respostas, (QStringList{QStringLiteral("1"), QStringLiteral("99,00"), QStringLiteral("1"), QStringLiteral("20,00")}));
  EXPECT_EQ(QApplication::focusWidget(), campo);
  ui::setMessages(antes);
}

// A window's shortcut opens one window and, as it closes, a second one (the counter's consumer, then the
// loyalty prizes): once both close the window takes its shortcut keys again.
TEST_F(QtMessageServiceTest, WindowTakesItsShortcutsBackAfterTwoModalWindowsInARow) {
  QtMessageService real;
  ui::MessageService* antes = ui::setMessages(&real);
  QWidget janela;
  janela.setWindowTitle(QStringLiteral("Balcão"));
  auto* campo = new QLineEdit(&janela);
  QAction acao(&janela);
  acao.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  acao.setShortcutContext(Qt::WidgetWithChildrenShortcut);
  janela.addAction(&acao);
  int vezes = 0;
  QObject::connect(&acao, &QAction::triggered, &janela, [&] {
    QDialog consumidor(&janela);
    new QLineEdit(&consumidor);
    ui::runModal(consumidor);
    // The parent is whichever window is active just after the first one closed. consumidor is
    // closed by then but not destroyed, as both dialogs live until the handler ends.
    QDialog premios(QApplication::activeWindow());
    new QLineEdit(&premios);
    ui::runModal(premios);
    ++vezes;
  });
  // Closes each window by Esc as it opens.
  QTimer resposta;
  // These dialogs live on the stack, so the second round may reuse the addresses of the first. The
  // pointers of destroyed dialogs read as null; raw ones could match, and the new window would
  // then never get its Esc.
  QList<QPointer<QWidget>> fechadas;
  QObject::connect(&resposta, &QTimer::timeout, &janela, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || fechadas.contains(w)) return;
    fechadas << w;
    QTest::keyClick(w, Qt::Key_Escape);
  });
  resposta.start(10);
  janela.show();
  campo->setFocus();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  for (int vez = 1; vez <= 2; ++vez) {
    QTest::keyClick(janela.windowHandle(), Qt::Key_F10, Qt::ControlModifier);
    // vezes grows only after both windows have closed, so it counts completed rounds rather than
    // shortcuts received.
    EXPECT_EQ(vezes, vez) << "the window took no shortcut before try " << vez;
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.isActiveWindow(); }, 60000));
  }
  ui::setMessages(antes);
}

}  // namespace
