#pragma once
// Every message box, question, input box and modal window of the program is
// opened through one service, so tests can replace it with a scripted one
// (platform/ui/testing/ScriptedMessageService.h). The service switches the
// Enter-to-Tab behaviour off while a box or window is open.
#include <QList>
#include <QString>
#include <optional>

class QDialog;

namespace ui {

enum class Icon { None, Warning, Error, Information, Confirmation };

// Button results keep the numbering the forms compare against.
enum class Button : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

using Buttons = QList<Button>;

// Replaces the caption (and sets the hint) of the button with that result.
struct ButtonText {
  Button button = Button::None;
  QString caption;
  QString hint;
};

struct MessageRequest {
  QString text;
  QString caption;
  Icon icon = Icon::None;
  Buttons buttons{Button::Ok};
  Button defaultButton = Button::None;  // None: the first button
  QList<ButtonText> relabel;
};

enum class Echo { Normal, Password };

struct InputRequest {
  QString caption;
  QString prompt;
  QString text;  // initial text of the box
  Echo echo = Echo::Normal;
};

// Message and input boxes may be asked for from a worker thread: they are
// shown on the user-interface thread while the worker waits. Modal windows
// belong to the user-interface thread.
class MessageService {
 public:
  virtual ~MessageService() = default;

  // The button pressed; closing the box counts as Cancel when offered, else
  // as No, else as the default button. No buttons means OK alone.
  Button message(const MessageRequest& request);
  // The typed text, or nothing when the box was cancelled.
  std::optional<QString> input(const InputRequest& request);
  // Runs the dialog modally and answers its result code.
  int runModal(QDialog& dialog);

 protected:
  // Called with the Enter-to-Tab behaviour already off.
  virtual Button showMessage(const MessageRequest& request) = 0;
  virtual std::optional<QString> showInput(const InputRequest& request) = 0;
  virtual int showModal(QDialog& dialog) = 0;
};

// The program-wide instance; the real Qt service unless one was set.
MessageService& messages();
// Sets the program-wide instance (nullptr: back to the real one) and answers
// the one set before.
MessageService* setMessages(MessageService* service);

namespace captions {
QString atencao();      // "Atenção"
QString aviso();        // "Aviso"
QString erro();         // "Erro"
QString informacao();   // "Informação"
QString confirmacao();  // "Confirmação"
}  // namespace captions

// Shorthands over messages().
void showMessage(const QString& text, const QString& caption, Icon icon = Icon::None);
void warning(const QString& text, const QString& caption);
void error(const QString& text, const QString& caption);
void information(const QString& text, const QString& caption);
// Yes/No with the confirmation icon; true on Yes.
bool confirm(const QString& text, const QString& caption, Button defaultButton = Button::Yes,
             Icon icon = Icon::Confirmation);
Button ask(const QString& text, const QString& caption, Icon icon, const Buttons& buttons,
           Button defaultButton = Button::None);

// Input box that answers the given text when cancelled.
QString inputBox(const QString& caption, const QString& prompt, const QString& text = QString());
// Input box that tells a cancel apart from an answer.
std::optional<QString> inputQuery(const QString& caption, const QString& prompt, const QString& text = QString());
// Input box whose typed text is masked.
std::optional<QString> passwordQuery(const QString& caption, const QString& prompt);

int runModal(QDialog& dialog);

}  // namespace ui
