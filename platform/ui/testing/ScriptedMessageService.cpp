/*
 * Stands in for the real message boxes during a test by answering each prompt from a queue of
 * expectations. The expect functions all go through push(), which stamps the test's location and
 * queues the entry; the show functions copy a request into a Prompt and hand it to take(), which
 * records it, matches it with the front of the queue and runs the optional checks. Failures are
 * reported without stopping the test, so each prompt still gets an answer. Expectations must be
 * queued before the code under test opens its prompts, in the same order.
 */
#include "platform/ui/testing/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "platform/ui/EnterToTab.h"

namespace ui::testing {

namespace {

const char* kindName(PromptKind kind) {
  switch (kind) {
    case PromptKind::Message: return "message box";
    case PromptKind::Input: return "input box";
    case PromptKind::Modal: return "modal window";
  }
  return "?";
}

std::string describe(const Prompt& p) {
  return std::string(kindName(p.kind)) + " caption \"" + p.caption.toStdString() + "\" text \"" +
         p.text.toStdString() + "\"";
}

QString iconName(Icon icon) {
  switch (icon) {
    case Icon::None: return QStringLiteral("none");
    case Icon::Warning: return QStringLiteral("warning");
    case Icon::Error: return QStringLiteral("error");
    case Icon::Information: return QStringLiteral("information");
    case Icon::Confirmation: return QStringLiteral("confirmation");
  }
  return QStringLiteral("?");
}

// The answer given to a prompt nobody expected: the most cautious one.
Button cautiousAnswer(const Prompt& p) {
  // The order of this list decides: a box offering both No and Abort is answered No, and Cancel
  // wins over both.
  for (Button b : {Button::Cancel, Button::No, Button::Abort})
    if (p.buttons.contains(b)) return b;
  // Without any of the three, the first offered button is taken; a request that lists no buttons
  // gets Ok.
  return p.buttons.isEmpty() ? Button::Ok : p.buttons.first();
}

}  // namespace

// Each setter fills an optional that take() compares only when it is set, and returns the same
// object so that checks can be chained.
Expectation& Expectation::caption(const QString& value) { caption_ = value; return *this; }
Expectation& Expectation::text(const QString& value) { text_ = value; return *this; }
Expectation& Expectation::textContains(const QString& value) { textContains_ = value; return *this; }
Expectation& Expectation::icon(Icon value) { icon_ = value; return *this; }
Expectation& Expectation::defaultButton(Button value) { default_ = value; return *this; }
Expectation& Expectation::buttons(const Buttons& value) { buttons_ = value; return *this; }
Expectation& Expectation::echo(Echo value) { echo_ = value; return *this; }

// setMessages() hands back the service it replaces. Services must therefore be destroyed in
// reverse order of construction, or a wrong one is put back.
ScriptedMessageService::ScriptedMessageService() : previous_(setMessages(this)) {}

ScriptedMessageService::~ScriptedMessageService() {
  verify();
  setMessages(previous_);
}

void ScriptedMessageService::verify() {
  for (const Expectation& e : queue_)
    ADD_FAILURE() << "expected " << kindName(e.kind_) << " was never opened (queued at " << e.where_.toStdString()
                  << ")";
  // Emptying the queue keeps the destructor from reporting the same expectations again after an
  // explicit verify().
  queue_.clear();
}

Expectation& ScriptedMessageService::push(Expectation e, const char* file, int line) {
  e.where_ = QStringLiteral("%1:%2").arg(QString::fromUtf8(file)).arg(line);
  queue_.push_back(std::move(e));
  // Appending to a deque leaves references to its elements valid, so the caller may go on chaining
  // checks; the reference dies once take() pops the entry.
  return queue_.back();
}

Expectation& ScriptedMessageService::expectMessage(Button answer, const char* file, int line) {
  Expectation e;
  e.kind_ = PromptKind::Message;
  e.button_ = answer;
  return push(std::move(e), file, line);
}

Expectation& ScriptedMessageService::expectInput(std::optional<QString> answer, const char* file, int line) {
  Expectation e;
  e.kind_ = PromptKind::Input;
  e.input_ = std::move(answer);
  return push(std::move(e), file, line);
}

Expectation& ScriptedMessageService::expectModal(std::function<int(QDialog&)> handler, const char* file, int line) {
  Expectation e;
  e.kind_ = PromptKind::Modal;
  e.modal_ = std::move(handler);
  return push(std::move(e), file, line);
}

Expectation& ScriptedMessageService::expectModal(int result, const char* file, int line) {
  // Passing file and line on keeps the test's own location; left out, the defaults would name this
  // line.
  return expectModal([result](QDialog&) { return result; }, file, line);
}

std::optional<Expectation> ScriptedMessageService::take(const Prompt& p) {
  // Recorded before any check, so prompts() also lists the unexpected ones.
  prompts_.append(p);
  if (queue_.empty()) {
    ADD_FAILURE() << "unexpected " << describe(p);
    return std::nullopt;
  }
  // A prompt of the wrong kind does not use up the expectation. With an input box queued and a
  // message box opened, the input entry stays first and can still answer a later input box.
  if (queue_.front().kind_ != p.kind) {
    ADD_FAILURE() << "unexpected " << describe(p) << ": the next expectation (queued at "
                  << queue_.front().where_.toStdString() << ") is a " << kindName(queue_.front().kind_);
    return std::nullopt;
  }
  // Taken off the queue before it is used, so a modal handler that opens further prompts meets the
  // next expectation, not its own.
  Expectation e = std::move(queue_.front());
  queue_.pop_front();
  const std::string at = " (expectation queued at " + e.where_.toStdString() + ")";
  if (e.caption_ && *e.caption_ != p.caption)
    ADD_FAILURE() << describe(p) << ": caption should be \"" << e.caption_->toStdString() << "\"" << at;
  if (e.text_ && *e.text_ != p.text)
    ADD_FAILURE() << describe(p) << ": text should be \"" << e.text_->toStdString() << "\"" << at;
  if (e.textContains_ && !p.text.contains(*e.textContains_))
    ADD_FAILURE() << describe(p) << ": text should contain \"" << e.textContains_->toStdString() << "\"" << at;
  if (e.icon_ && *e.icon_ != p.icon)
    ADD_FAILURE() << describe(p) << ": icon is " << iconName(p.icon).toStdString() << ", should be "
                  << iconName(*e.icon_).toStdString() << at;
  if (e.default_ && *e.default_ != p.defaultButton)
    ADD_FAILURE() << describe(p) << ": default button is " << static_cast<int>(p.defaultButton) << ", should be "
                  << static_cast<int>(*e.default_) << at;
  if (e.buttons_ && *e.buttons_ != p.buttons) {
    QStringList offered;
    for (Button b : p.buttons) offered << QString::number(static_cast<int>(b));
    ADD_FAILURE() << describe(p) << ": offers the buttons " << offered.join(u',').toStdString()
                  << ", not the expected ones" << at;
  }
  if (e.echo_ && *e.echo_ != p.echo)
    ADD_FAILURE() << describe(p) << ": echo mode differs from the expected one" << at;
  // Failed checks do not withhold the answer: a prompt with a wrong caption and a wrong icon
  // reports both and is still answered as scripted.
  return e;
}

Button ScriptedMessageService::showMessage(const MessageRequest& request) {
  Prompt p;
  p.kind = PromptKind::Message;
  p.caption = request.caption;
  p.text = request.text;
  p.icon = request.icon;
  p.buttons = request.buttons;
  p.defaultButton = request.defaultButton;
  p.relabel = request.relabel;
  p.enterToTabWasOff = enterToTabOffLevel() > 0;
  const std::optional<Expectation> e = take(p);
  if (!e) return cautiousAnswer(p);
  if (!p.buttons.contains(e->button_)) {
    ADD_FAILURE() << describe(p) << ": the scripted answer " << static_cast<int>(e->button_)
                  << " is not one of its buttons (queued at " << e->where_.toStdString() << ")";
    return cautiousAnswer(p);
  }
  return e->button_;
}

std::optional<QString> ScriptedMessageService::showInput(const InputRequest& request) {
  Prompt p;
  p.kind = PromptKind::Input;
  p.caption = request.caption;
  p.text = request.prompt;
  p.echo = request.echo;
  p.initialText = request.text;
  p.enterToTabWasOff = enterToTabOffLevel() > 0;
  const std::optional<Expectation> e = take(p);
  if (!e) return std::nullopt;
  // An empty optional is the scripted cancel; it looks the same to the caller as an unexpected
  // box, but reports no failure.
  return e->input_;
}

int ScriptedMessageService::showModal(QDialog& dialog) {
  Prompt p;
  p.kind = PromptKind::Modal;
  p.caption = dialog.windowTitle();
  p.text = dialog.objectName();
  p.enterToTabWasOff = enterToTabOffLevel() > 0;
  const std::optional<Expectation> e = take(p);
  if (!e) return QDialog::Rejected;
  // The dialog is not executed here; the handler works on it directly, and an empty handler counts
  // as a rejection.
  const int result = e->modal_ ? e->modal_(dialog) : QDialog::Rejected;
  // Makes dialog.result() agree with the returned value, even if the handler called accept() or
  // reject() with another outcome. It only stores the code and emits no signal.
  dialog.setResult(result);
  return result;
}

}  // namespace ui::testing
