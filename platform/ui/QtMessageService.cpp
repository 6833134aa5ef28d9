#include "platform/ui/QtMessageService.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace ui {

namespace {

const char* const kResultProperty = "quelvarResult";

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Confirmation: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonKind {
  QMessageBox::StandardButton standard;
  const char* text;
};

ButtonKind buttonKind(Button b) {
  switch (b) {
    case Button::Ok: return {QMessageBox::Ok, "OK"};
    case Button::Cancel: return {QMessageBox::Cancel, "Cancelar"};
    case Button::Abort: return {QMessageBox::Abort, "&Abortar"};
    case Button::Retry: return {QMessageBox::Retry, "&Repetir"};
    case Button::Ignore: return {QMessageBox::Ignore, "&Ignorar"};
    case Button::Yes: return {QMessageBox::Yes, "&Sim"};
    case Button::No: return {QMessageBox::No, "&Não"};
    case Button::None: break;
  }
  return {QMessageBox::NoButton, ""};
}

// The window the last box handed the keys back to. Its activation comes through the window system's
// queue, so a box opened right after the last one closed finds no active window yet: it stands over that one.
QPointer<QWidget>& ultimoDono() {
  static QPointer<QWidget> dono;
  return dono;
}

// A box owned by a disabled window would be disabled with it and take no input: it then stands alone.
QWidget* defaultParent(QWidget* parent) {
  QWidget* dono = parent ? parent : QApplication::activeWindow();
  if (!dono && ultimoDono() && ultimoDono()->isVisible()) dono = ultimoDono();
  return dono && dono->isEnabled() ? dono : nullptr;
}

// Without a window manager nothing activates the window under a box once it closes, and a window that is
// not active takes no shortcut keys: the box gives them back itself (never to a window another one blocks).
void devolverTeclas(QWidget* dono) {
  if (!dono) return;
  QWidget* janela = dono->window();
  ultimoDono() = janela;
  QWidget* modal = QApplication::activeModalWidget();
  if (janela->isVisible() && !janela->isActiveWindow() && (!modal || modal == janela)) janela->activateWindow();
}

}  // namespace

Button QtMessageService::closeResult(const MessageRequest& request) {
  if (request.buttons.contains(Button::Cancel)) return Button::Cancel;
  if (request.buttons.contains(Button::No)) return Button::No;
  if (request.buttons.contains(request.defaultButton)) return request.defaultButton;
  return request.buttons.isEmpty() ? Button::Ok : request.buttons.first();
}

std::unique_ptr<QMessageBox> QtMessageService::buildMessageBox(const MessageRequest& request, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(defaultParent(parent));
  box->setWindowTitle(request.caption);
  box->setText(request.text);
  box->setTextFormat(Qt::PlainText);
  box->setIcon(qtIcon(request.icon));
  const Buttons buttons = request.buttons.isEmpty() ? Buttons{Button::Ok} : request.buttons;
  const Button escape = closeResult(request);
  for (Button b : buttons) {
    const ButtonKind kind = buttonKind(b);
    if (kind.standard == QMessageBox::NoButton) continue;
    QPushButton* button = box->addButton(kind.standard);
    button->setText(QString::fromUtf8(kind.text));
    button->setProperty(kResultProperty, static_cast<int>(b));
    for (const ButtonText& t : request.relabel) {
      if (t.button != b) continue;
      button->setText(t.caption);
      button->setToolTip(t.hint);
    }
    if (b == escape) box->setEscapeButton(button);
    if (b == request.defaultButton) box->setDefaultButton(button);
  }
  if (!box->defaultButton() && !box->buttons().isEmpty())
    box->setDefaultButton(qobject_cast<QPushButton*>(box->button(buttonKind(buttons.first()).standard)));
  return box;
}

std::unique_ptr<QInputDialog> QtMessageService::buildInputDialog(const InputRequest& request, QWidget* parent) {
  auto dialog = std::make_unique<QInputDialog>(defaultParent(parent));
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setWindowTitle(request.caption);
  dialog->setLabelText(request.prompt);
  dialog->setTextValue(request.text);
  dialog->setTextEchoMode(request.echo == Echo::Password ? QLineEdit::Password : QLineEdit::Normal);
  dialog->setOkButtonText(QStringLiteral("OK"));
  dialog->setCancelButtonText(QStringLiteral("Cancelar"));
  return dialog;
}

Button QtMessageService::showMessage(const MessageRequest& request) {
  auto box = buildMessageBox(request);
  box->exec();
  devolverTeclas(box->parentWidget());
  QAbstractButton* clicked = box->clickedButton();
  if (!clicked) return closeResult(request);
  return static_cast<Button>(clicked->property(kResultProperty).toInt());
}

std::optional<QString> QtMessageService::showInput(const InputRequest& request) {
  auto dialog = buildInputDialog(request);
  const bool aceito = dialog->exec() == QDialog::Accepted;
  devolverTeclas(dialog->parentWidget());
  if (!aceito) return std::nullopt;
  return dialog->textValue();
}

int QtMessageService::showModal(QDialog& dialog) {
  // Over a disabled window (the main form during the login) the dialog stands alone, or it would take no input.
  if (dialog.parentWidget() && !dialog.parentWidget()->isEnabled()) dialog.setParent(nullptr, dialog.windowFlags());
  // Opened right after another window closed, it finds no active window yet (or the closed one): it then
  // hands the keys back to the window the last one gave them to.
  QPointer<QWidget> antes = QApplication::activeWindow();
  if ((!antes || !antes->isVisible()) && ultimoDono() && ultimoDono()->isVisible()) antes = ultimoDono();
  const int resultado = dialog.exec();
  // As after a box: the window it stood over takes its keys back.
  if (antes && antes != &dialog) devolverTeclas(antes);
  return resultado;
}

}  // namespace ui
