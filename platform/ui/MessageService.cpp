/*
 * Routes message boxes, input boxes and modal dialogs to the current service. The public methods
 * of MessageService wrap the virtual show methods: they bring box requests to the application's
 * thread and handle Enter-to-Tab, so a subclass only has to show things. The free functions fill
 * in request structs and go through messages(), so a replaced service takes effect for them too.
 */
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QThread>

#include "platform/ui/EnterToTab.h"
#include "platform/ui/QtMessageService.h"

namespace ui {

namespace {
// Not owned: whoever sets a service must keep it alive until another is set. Null selects the Qt
// one.
MessageService* current = nullptr;

MessageService& realService() {
  static QtMessageService real;
  return real;
}
// Boxes live on the user-interface thread; a worker thread waits for the
// answer there.
template <typename F>
auto onUiThread(F work) -> decltype(work()) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the current thread would deadlock, so on the application's thread,
  // or without an application, the work runs directly.
  if (!app || QThread::currentThread() == app->thread()) return work();
  decltype(work()) answer{};
  // The worker sleeps until the work is done, which keeps the captured references valid. It must
  // hold no lock the user-interface thread may wait for.
  QMetaObject::invokeMethod(app, [&] { answer = work(); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

Button MessageService::message(const MessageRequest& request) {
  return onUiThread([&] {
    // Declared inside the work so that it starts and ends on the thread that shows the box.
    EnterToTabOff off;
    if (!request.buttons.isEmpty()) return showMessage(request);
    // The request is const, so the OK button goes into a copy; showMessage thus gets at least one
    // button.
    MessageRequest withOk = request;
    withOk.buttons = {Button::Ok};
    return showMessage(withOk);
  });
}

std::optional<QString> MessageService::input(const InputRequest& request) {
  return onUiThread([&] {
    EnterToTabOff off;
    return showInput(request);
  });
}

int MessageService::runModal(QDialog& dialog) {
  dropPendingTab();
  // Only a dialog for which this check holds runs with Enter-to-Tab off. The guard must stay in
  // scope until showModal returns.
  if (!marcadaSemEnterParaTab(dialog)) return showModal(dialog);
  EnterToTabOff off;
  return showModal(dialog);
}

MessageService& messages() { return current ? *current : realService(); }

MessageService* setMessages(MessageService* service) {
  MessageService* before = current;
  current = service;
  return before;
}

namespace captions {
QString atencao() { return QStringLiteral("Atenção"); }
QString aviso() { return QStringLiteral("Aviso"); }
QString erro() { return QStringLiteral("Erro"); }
QString informacao() { return QStringLiteral("Informação"); }
QString confirmacao() { return QStringLiteral("Confirmação"); }
}  // namespace captions

Button ask(const QString& text, const QString& caption, Icon icon, const Buttons& buttons, Button defaultButton) {
  MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.icon = icon;
  r.buttons = buttons;
  r.defaultButton = defaultButton;
  return messages().message(r);
}

void showMessage(const QString& text, const QString& caption, Icon icon) {
  ask(text, caption, icon, {Button::Ok});
}

void warning(const QString& text, const QString& caption) { showMessage(text, caption, Icon::Warning); }
void error(const QString& text, const QString& caption) { showMessage(text, caption, Icon::Error); }
void information(const QString& text, const QString& caption) { showMessage(text, caption, Icon::Information); }

bool confirm(const QString& text, const QString& caption, Button defaultButton, Icon icon) {
  // Closing the box counts as No, since No is offered and Cancel is not, even when Yes is the
  // default button.
  return ask(text, caption, icon, {Button::Yes, Button::No}, defaultButton) == Button::Yes;
}

std::optional<QString> inputQuery(const QString& caption, const QString& prompt, const QString& text) {
  InputRequest r;
  r.caption = caption;
  r.prompt = prompt;
  r.text = text;
  return messages().input(r);
}

QString inputBox(const QString& caption, const QString& prompt, const QString& text) {
  // Only a cancel gives back the initial text; a box the user emptied and accepted answers an
  // empty string.
  return inputQuery(caption, prompt, text).value_or(text);
}

std::optional<QString> passwordQuery(const QString& caption, const QString& prompt) {
  InputRequest r;
  r.caption = caption;
  r.prompt = prompt;
  r.echo = Echo::Password;
  return messages().input(r);
}

int runModal(QDialog& dialog) { return messages().runModal(dialog); }

}  // namespace ui
