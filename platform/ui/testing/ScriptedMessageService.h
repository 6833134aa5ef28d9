#pragma once
// A message service for tests: each box, input box or modal window the code
// opens must match the next queued expectation, which gives its answer.
// An unexpected prompt, a prompt that fails a check, or an expectation left
// unanswered when the service is destroyed is a GoogleTest failure.
// Constructing it installs it program-wide; destroying it restores the
// service that was set before.
#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "platform/ui/MessageService.h"

namespace ui::testing {

enum class PromptKind { Message, Input, Modal };

// What the code under test opened (kept in order, for inspection).
struct Prompt {
  PromptKind kind = PromptKind::Message;
  QString caption;  // window title for modal windows
  QString text;     // message text, input prompt, or object name of a modal window
  Icon icon = Icon::None;
  Buttons buttons;
  Button defaultButton = Button::None;
  QList<ButtonText> relabel;
  Echo echo = Echo::Normal;
  QString initialText;
  bool enterToTabWasOff = false;
};

class Expectation {
 public:
  // Optional checks against what is opened.
  Expectation& caption(const QString& value);
  Expectation& text(const QString& value);
  Expectation& textContains(const QString& value);
  Expectation& icon(Icon value);
  Expectation& defaultButton(Button value);
  Expectation& buttons(const Buttons& value);
  Expectation& echo(Echo value);

 private:
  friend class ScriptedMessageService;
  PromptKind kind_ = PromptKind::Message;
  Button button_ = Button::None;
  std::optional<QString> input_;
  std::function<int(QDialog&)> modal_;
  std::optional<QString> caption_, text_, textContains_;
  std::optional<Icon> icon_;
  std::optional<Button> default_;
  std::optional<Buttons> buttons_;
  std::optional<Echo> echo_;
  QString where_;
};

class ScriptedMessageService : public MessageService {
 public:
  ScriptedMessageService();
  ~ScriptedMessageService() override;
  ScriptedMessageService(const ScriptedMessageService&) = delete;
  ScriptedMessageService& operator=(const ScriptedMessageService&) = delete;

  // A message box answered with this button (it must be one of the box's).
  Expectation& expectMessage(Button answer, const char* file = __builtin_FILE(), int line = __builtin_LINE());
  // An input box answered with this text; nothing means cancelled.
  Expectation& expectInput(std::optional<QString> answer, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE());
  // A modal window: the handler may work the dialog and answers its result.
  Expectation& expectModal(std::function<int(QDialog&)> handler, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE());
  Expectation& expectModal(int result, const char* file = __builtin_FILE(), int line = __builtin_LINE());

  const QList<Prompt>& prompts() const { return prompts_; }
  int pending() const { return static_cast<int>(queue_.size()); }
  // Reports unanswered expectations now and forgets them.
  void verify();

 protected:
  Button showMessage(const MessageRequest& request) override;
  std::optional<QString> showInput(const InputRequest& request) override;
  int showModal(QDialog& dialog) override;

 private:
  Expectation& push(Expectation e, const char* file, int line);
  // The next expectation of that kind for the prompt, or nothing (failure reported).
  std::optional<Expectation> take(const Prompt& prompt);

  std::deque<Expectation> queue_;
  QList<Prompt> prompts_;
  MessageService* previous_ = nullptr;
};

}  // namespace ui::testing
