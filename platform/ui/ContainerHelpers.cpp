/*
 * Clears, checks and highlights the input fields placed directly in a container. The required mark
 * is a dynamic property on the widget itself, so setRequired must have run before either check can
 * notice a field. ValidarCamposObrigatorios stops at the first gap, while
 * DestacarCamposObrigatoriosVazios colours fields as it goes; both share isEmpty. DestacarControle
 * works apart from these, with a coloured sibling widget behind one control.
 */
#include "platform/ui/ContainerHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"

namespace {

const char* const kRequired = "quelvarRequired";

QList<QWidget*> fieldsOf(QWidget* container) {
  // A null container yields no fields, so clearing does nothing and both checks answer true.
  return container ? container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : QList<QWidget*>();
}

void untick(QAbstractButton* button) {
  if (!button->isChecked()) return;
  // An exclusive group keeps one button ticked unless told otherwise.
  QButtonGroup* group = button->group();
  const bool groupExclusive = group && group->exclusive();
  // Radio buttons without a group are exclusive among their siblings through this flag, a second
  // lock to lift. Its old value is put back, since check boxes normally have it off.
  const bool autoExclusive = button->autoExclusive();
  if (groupExclusive) group->setExclusive(false);
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(autoExclusive);
  if (groupExclusive) group->setExclusive(true);
}

bool lineEditEmpty(const QLineEdit* edit) {
  // Without a mask, blanks count as content: a field holding one space is filled.
  if (edit->inputMask().isEmpty()) return edit->text().isEmpty();
  // text() of a masked edit keeps the mask's separators ("//" for a date).
  const QString text = edit->text();
  // One letter or digit is enough, so a half-typed date such as "12//" counts as filled.
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isEmpty(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return lineEditEmpty(edit);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) return memo->toPlainText().isEmpty();
  if (auto* memo = qobject_cast<QTextEdit*>(field)) return memo->toPlainText().isEmpty();
  if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->currentText().isEmpty();
  if (auto* list = qobject_cast<QListWidget*>(field)) return list->selectedItems().isEmpty();
  // Other widget types never count as empty, so marking a check box as required has no effect.
  return false;
}

// This name is how a later call finds the frame again, so controls under one parent need distinct
// object names.
QString highlightName(const QWidget* control) { return control->objectName() + QStringLiteral("Destaque"); }

// The caption of the field: the text of the label that names it as its buddy, without its shortcut mark.
QString rotuloDe(QWidget* field) {
  // The whole window is searched because the label may sit outside the field's container.
  const QWidget* janela = field->window();
  for (const QLabel* label : janela->findChildren<QLabel*>()) {
    if (label->buddy() != field) continue;
    QString texto = label->text().remove(QLatin1Char('&')).trimmed();
    if (texto.endsWith(QLatin1Char(':'))) texto.chop(1);
    // The second trim handles a blank before the colon: "&Nome :" ends up as "Nome".
    return texto.trimmed();
  }
  return {};
}

}  // namespace

void setRequired(QWidget* field, bool required) {
  if (field) field->setProperty(kRequired, required);
}

bool isRequired(const QWidget* field) { return field && field->property(kRequired).toBool(); }

void LimparCamposDoContainer(QWidget* container) {
  for (QWidget* field : fieldsOf(container)) {
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      edit->clear();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
      memo->clear();
    } else if (auto* memo = qobject_cast<QTextEdit*>(field)) {
      memo->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
      combo->setCurrentIndex(-1);
      // An editable box can hold typed text that matches no item, so the text is emptied as well
      // as the index.
      if (combo->isEditable()) combo->clearEditText();
    } else if (auto* list = qobject_cast<QListWidget*>(field)) {
      list->clearSelection();
      // The current row is kept apart from the selection and would survive clearSelection.
      list->setCurrentRow(-1);
    } else if (auto* label = qobject_cast<QLabel*>(field)) {
      // Only a picture label: text labels are captions, not fields.
      if (!label->pixmap().isNull()) label->clear();
    } else if (qobject_cast<QRadioButton*>(field) || qobject_cast<QCheckBox*>(field)) {
      untick(static_cast<QAbstractButton*>(field));
    }
  }
}

bool ValidarCamposObrigatorios(QWidget* container) {
  for (QWidget* field : fieldsOf(container)) {
    if (!isRequired(field) || !isEmpty(field)) continue;
    // The operator is told which field is missing when it has a caption; it may be on another part of the page.
    const QString rotulo = rotuloDe(field);
    ui::warning(QStringLiteral("Você não preencheu os campos obrigatórios!") +
                    (rotulo.isEmpty() ? QString() : QStringLiteral("\nFalta preencher: %1.").arg(rotulo)),
                ui::captions::aviso());
    field->setFocus();
    return false;
  }
  return true;
}

QColor corCampoObrigatorioVazio() { return QColor(0xF8, 0xA6, 0x9A); }

namespace {

void pintar(QWidget* field, bool vazio) {
  QPalette palette = field->palette();
  // A filled field takes the application's Base colour for its widget type, which removes the red
  // of an earlier check; the other palette roles stay as they are.
  palette.setColor(QPalette::Base, vazio ? corCampoObrigatorioVazio() : QApplication::palette(field).color(QPalette::Base));
  field->setPalette(palette);
}

}  // namespace

bool DestacarCamposObrigatoriosVazios(QWidget* container) {
  // Enter closing the message below must not move the focus on.
  const ui::EnterToTabOff semTab;
  bool preenchidos = true;
  for (QWidget* field : fieldsOf(container)) {
    if (!isRequired(field)) continue;
    const bool vazio = isEmpty(field);
    const bool lista = qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QTextEdit*>(field) || qobject_cast<QListWidget*>(field);
    const bool combo = qobject_cast<QComboBox*>(field);
    // An empty memo or list is left unpainted, but a filled one still gets its normal colour.
    if (!vazio || !lista) pintar(field, vazio);
    if (!vazio) continue;
    preenchidos = false;
    // Fields after this one are not visited and keep their colour. With an empty line edit, an
    // empty combo box and another empty line edit, only the first two turn red.
    if (lista || combo) break;
  }
  if (!preenchidos)
    ui::warning(QStringLiteral("Você não preencheu os campos obrigatórios!\nRegularize as informações no cadastro antes de emitir a nota."),
                ui::captions::aviso());
  return preenchidos;
}

void DestacarControle(QWidget* control, bool onlyRemove) {
  if (!control) return;
  QWidget* parent = control->parentWidget();
  const QString name = highlightName(control);
  // The old frame goes first and at once, so repeated calls never stack two under the same name.
  // Deleting the null result of a failed search is harmless.
  if (parent) delete parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  if (onlyRemove || !parent) return;
  auto* shape = new QWidget(parent);
  shape->setObjectName(name);
  shape->setAutoFillBackground(true);
  QPalette palette = shape->palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  shape->setPalette(palette);
  // Both widgets share a parent, so the coordinates match: a control at 10,20 sized 100 by 24 gets
  // a frame at 7,17 sized 106 by 30. The geometry is taken once and does not follow later moves.
  shape->setGeometry(control->geometry().adjusted(-3, -3, 3, 3));
  // A new child starts on top of its siblings and would cover the control.
  shape->stackUnder(control);
  // A widget added to a parent already on screen stays hidden until shown. While the parent is
  // hidden, isVisible is false for the control too, so the frame is marked to appear together with
  // the parent; a control hidden in a visible parent gets a hidden frame.
  shape->setVisible(control->isVisible() || !parent->isVisible());
  // The frame goes with its control.
  QObject::connect(control, &QObject::destroyed, shape, &QObject::deleteLater);
}
