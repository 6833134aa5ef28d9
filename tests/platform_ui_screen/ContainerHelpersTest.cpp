/*
 * Tests the helpers that work on the fields of a container widget: clearing them, finding required
 * ones left empty, painting those, and framing a single control. Each test fills a parent widget
 * with real Qt controls, calls one helper and reads the controls back. Where a helper may show a
 * message, a ScriptedMessageService stands ready: a prompt it does not expect fails the test, and
 * so does an expected one that never comes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"

namespace {

// The fixed first part of both messages; the helpers add a second line that some tests append to
// it.
const QString kMissing = QStringLiteral("Você não preencheu os campos obrigatórios!");

class ContainerHelpersTest : public testsupport::WithQtApp {
 protected:
  // The widget must already be a child of panel; this only places it. The frame test relies on
  // these numbers, so changing them changes its expected rectangle.
  template <typename T>
  T* add(T* widget, int y) {
    widget->setGeometry(10, y, 120, 22);
    return widget;
  }
  QWidget panel;
};

TEST_F(ContainerHelpersTest, ClearingEmptiesTheDirectFields) {
  auto* edit = add(new QLineEdit(QStringLiteral("texto"), &panel), 0);
  auto* masked = add(new QLineEdit(&panel), 30);
  masked->setInputMask(QStringLiteral("99/99/9999"));
  masked->setText(QStringLiteral("16122026"));
  auto* memo = add(new QPlainTextEdit(QStringLiteral("linhas"), &panel), 60);
  auto* combo = add(new QComboBox(&panel), 90);
  combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
  combo->setCurrentIndex(1);
  auto* list = add(new QListWidget(&panel), 120);
  list->addItems({QStringLiteral("x"), QStringLiteral("y")});
  list->setCurrentRow(1);
  auto* picture = add(new QLabel(&panel), 150);
  QPixmap pixmap(4, 4);
  pixmap.fill(Qt::red);
  picture->setPixmap(pixmap);
  auto* caption = add(new QLabel(QStringLiteral("Nome:"), &panel), 180);
  auto* radioA = add(new QRadioButton(&panel), 210);
  add(new QRadioButton(&panel), 240);
  radioA->setChecked(true);
  auto* grouped = add(new QRadioButton(&panel), 270);
  // A checked radio button cannot simply be unchecked while it is exclusive, be it through a group
  // or through its siblings. The helper has to lift that for a moment, and the checks on
  // exclusive() and autoExclusive() below make sure it is put back.
  QButtonGroup group;
  group.addButton(grouped);
  grouped->setChecked(true);
  auto* check = add(new QCheckBox(&panel), 300);
  check->setChecked(true);
  auto* inner = add(new QGroupBox(&panel), 330);
  auto* nested = new QLineEdit(QStringLiteral("aninhado"), inner);

  LimparCamposDoContainer(&panel);

  EXPECT_EQ(edit->text(), QString());
  // An empty masked edit still returns its separators, so with 99/99/9999 "empty" reads "//" and
  // not "".
  EXPECT_EQ(masked->text(), QStringLiteral("//"));
  EXPECT_EQ(masked->inputMask(), QStringLiteral("99/99/9999"));  // the mask stays
  EXPECT_EQ(memo->toPlainText(), QString());
  // Only the choice is cleared; the items stay, as they do in the list below.
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(list->count(), 2);
  EXPECT_TRUE(picture->pixmap().isNull());
  // Labels lose a picture but keep a text, otherwise clearing a form would wipe its captions.
  EXPECT_EQ(caption->text(), QStringLiteral("Nome:"));
  EXPECT_FALSE(radioA->isChecked());
  EXPECT_FALSE(grouped->isChecked());
  EXPECT_TRUE(group.exclusive());
  EXPECT_TRUE(radioA->autoExclusive());
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(nested->text(), QStringLiteral("aninhado"));  // not a direct field
}

TEST_F(ContainerHelpersTest, FirstEmptyRequiredFieldIsReportedOnceAndFocused) {
  auto* optional = add(new QLineEdit(&panel), 0);
  auto* name = add(new QLineEdit(QStringLiteral("Maria"), &panel), 30);
  auto* city = add(new QLineEdit(&panel), 60);
  auto* state = add(new QComboBox(&panel), 90);
  setRequired(name);
  setRequired(city);
  setRequired(state);
  panel.show();
  panel.activateWindow();
  // hasFocus() is true only in an active window, so the focus checks below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel, 60000));
  // Puts the focus on a field that is not required, so that finding it on city later proves the
  // helper moved it.
  optional->setFocus();

  ui::testing::ScriptedMessageService script;
  script.expectMessage(ui::Button::Ok).text(kMissing).icon(ui::Icon::Warning);
  EXPECT_FALSE(ValidarCamposObrigatorios(&panel));
  // city and state are both empty at this point, yet one message is shown and the first of the two
  // gets the focus.
  EXPECT_EQ(script.prompts().size(), 1);
  EXPECT_TRUE(city->hasFocus());

  city->setText(QStringLiteral("Manaus"));
  // The first item added to an empty combo becomes its current one, which is enough for state to
  // count as filled.
  state->addItem(QStringLiteral("AM"));
  EXPECT_TRUE(ValidarCamposObrigatorios(&panel));  // no prompt: the script is empty

  // A field its label names (the label's buddy) is named in the message, without the label's marks.
  auto* caption = add(new QLabel(QStringLiteral("&Região / Rota:"), &panel), 120);
  auto* region = add(new QComboBox(&panel), 150);
  caption->setBuddy(region);
  // Children added to a window that is already shown stay hidden until shown themselves, and a
  // hidden field cannot take the focus.
  caption->show();
  region->show();
  setRequired(region);
  script.expectMessage(ui::Button::Ok).text(kMissing + QStringLiteral("\nFalta preencher: Região / Rota.")).icon(ui::Icon::Warning);
  EXPECT_FALSE(ValidarCamposObrigatorios(&panel));
  EXPECT_TRUE(region->hasFocus());
}

// The cases fix what counts as filled: for a masked edit something typed beyond the separators,
// for a list a selected row and not just items, while a check box is never empty, ticked or not.
TEST_F(ContainerHelpersTest, EmptinessDependsOnTheKindOfField) {
  const struct {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    bool valid;
  } cases[] = {
      {"masked, nothing typed",
       [](QWidget* p) {
         auto* e = new QLineEdit(p);
         e->setInputMask(QStringLiteral("99/99/9999"));
         return e;
       },
       false},
      {"masked, typed",
       [](QWidget* p) {
         auto* e = new QLineEdit(p);
         e->setInputMask(QStringLiteral("99/99/9999"));
         e->setText(QStringLiteral("01012026"));
         return e;
       },
       true},
      {"memo, empty", [](QWidget* p) { return new QPlainTextEdit(p); }, false},
      {"list, nothing selected",
       [](QWidget* p) {
         auto* l = new QListWidget(p);
         l->addItem(QStringLiteral("a"));
         return l;
       },
       false},
      {"list, selected",
       [](QWidget* p) {
         auto* l = new QListWidget(p);
         l->addItem(QStringLiteral("a"));
         l->setCurrentRow(0);
         return l;
       },
       true},
      {"check box, unticked", [](QWidget* p) { return new QCheckBox(p); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget container;
    setRequired(c.make(&container));
    ui::testing::ScriptedMessageService script;
    // Both directions are covered: a message in a valid case finds no expectation, and a missing
    // one in an invalid case is reported when the script ends.
    if (!c.valid) script.expectMessage(ui::Button::Ok).text(kMissing);
    EXPECT_EQ(ValidarCamposObrigatorios(&container), c.valid);
  }
}

// Every empty edit is painted, a filled one gets its colour back, and one message covers them all; an
// empty memo, list or combo ends the visit, so what follows it keeps its colour.
TEST_F(ContainerHelpersTest, EmptyRequiredFieldsArePaintedAndAMemoOrComboEndsTheVisit) {
  const QString aviso = kMissing + QStringLiteral("\nRegularize as informações no cadastro antes de emitir a nota.");
  // The normal edit background is read from the application and not written as a fixed colour, so
  // the test holds under any style.
  const QColor branco = QApplication::palette().color(QPalette::Base);
  auto* nome = add(new QLineEdit(&panel), 0);
  auto* cidade = add(new QLineEdit(QStringLiteral("Manaus"), &panel), 30);
  auto* data = add(new QLineEdit(&panel), 60);
  data->setInputMask(QStringLiteral("99/99/9999"));
  // The casts give the list a single element type; without them the three pointers would have two
  // different types fewer than none in common to name, and a plain QWidget* states it.
  for (QWidget* w : {static_cast<QWidget*>(nome), static_cast<QWidget*>(cidade), static_cast<QWidget*>(data)}) setRequired(w);
  {
    // The inner scope ends the script before the colours are checked, so a message that never came
    // is reported first.
    ui::testing::ScriptedMessageService script;
    script.expectMessage(ui::Button::Ok).text(aviso).icon(ui::Icon::Warning);
    EXPECT_FALSE(DestacarCamposObrigatoriosVazios(&panel));
  }
  EXPECT_EQ(nome->palette().color(QPalette::Base), corCampoObrigatorioVazio());
  EXPECT_EQ(data->palette().color(QPalette::Base), corCampoObrigatorioVazio());
  EXPECT_EQ(cidade->palette().color(QPalette::Base), branco);
  nome->setText(QStringLiteral("Maria"));
  data->setText(QStringLiteral("01012026"));
  EXPECT_TRUE(DestacarCamposObrigatoriosVazios(&panel));  // no prompt: the script is empty
  // Painting is undone by the next call of the helper, once the field has a text, and not by the
  // typing itself.
  EXPECT_EQ(nome->palette().color(QPalette::Base), branco);

  for (const bool memo : {true, false}) {
    SCOPED_TRACE(memo ? "memo" : "combo");
    QWidget outro;
    QWidget* primeiro = memo ? static_cast<QWidget*>(new QPlainTextEdit(&outro)) : static_cast<QWidget*>(new QComboBox(&outro));
    auto* depois = new QLineEdit(&outro);
    setRequired(primeiro);
    setRequired(depois);
    ui::testing::ScriptedMessageService script;
    script.expectMessage(ui::Button::Ok).text(aviso);
    EXPECT_FALSE(DestacarCamposObrigatoriosVazios(&outro));
    EXPECT_EQ(depois->palette().color(QPalette::Base), branco);
    // Both kinds end the visit, but only the combo is painted itself; the memo keeps its colour.
    EXPECT_EQ(primeiro->palette().color(QPalette::Base), memo ? branco : corCampoObrigatorioVazio());
  }
  QWidget semMarcas;
  new QLineEdit(&semMarcas);
  // An empty field that was not marked with setRequired does not count.
  EXPECT_TRUE(DestacarCamposObrigatoriosVazios(&semMarcas));
}

TEST_F(ContainerHelpersTest, HighlightIsOneRedFrameAroundTheControl) {
  auto* edit = add(new QLineEdit(&panel), 40);
  edit->setObjectName(QStringLiteral("EdtCpf"));
  // false draws the frame and true removes it. Drawing twice must still leave one frame, found by
  // the control's name plus "Destaque".
  DestacarControle(edit, false);
  DestacarControle(edit, false);
  const auto frames = panel.findChildren<QWidget*>(QStringLiteral("EdtCpfDestaque"));
  ASSERT_EQ(frames.size(), 1);
  QWidget* frame = frames.first();
  // The edit is at (10, 40) and measures 120 by 22. The frame reaches 3 pixels beyond it on each
  // side: 10-3=7, 40-3=37, 120+6=126, 22+6=28.
  EXPECT_EQ(frame->geometry(), QRect(7, 37, 126, 28));
  EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_TRUE(frame->autoFillBackground());
  // Siblings are stacked in child order, the earlier ones below. In front, the filled frame would
  // cover the edit.
  EXPECT_LT(panel.children().indexOf(frame), panel.children().indexOf(edit));  // behind the control

  DestacarControle(edit, true);
  EXPECT_EQ(panel.findChild<QWidget*>(QStringLiteral("EdtCpfDestaque")), nullptr);
  DestacarControle(edit, true);  // nothing to remove: nothing happens

  DestacarControle(edit, false);
  delete edit;
  // The frame is a child of panel, so it does not go with the edit by ownership. A deferred
  // deletion waits for an event loop, and none is running here, so it is carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(panel.findChild<QWidget*>(QStringLiteral("EdtCpfDestaque")), nullptr);
}

}  // namespace
