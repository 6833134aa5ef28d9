/*
 * Checks typed characters before a widget sees them. An event filter object on the widget passes
 * each single-character key press to a plain function, which keeps the character, replaces it or
 * sets it to null; the object then lets the press through, sends a new one or drops it. The beep
 * handler is shared by the whole program.
 */
#include "platform/ui/KeyFilters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;

std::function<void()>& beepHandler() {
  static std::function<void()> handler;
  return handler;
}

void beep() {
  if (beepHandler())
    beepHandler()();
  else
    QApplication::beep();
}

// Compares with the ASCII range because QChar::isDigit also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

void swallow(QChar& key, bool withBeep) {
  key = QChar();
  if (withBeep) beep();
}

class KeyFilterObject : public QObject {
 public:
  KeyFilterObject(QObject* parent, KeyFilter filter) : QObject(parent), filter_(filter) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // sendEvent below comes back through this same filter; the flag lets the replacement pass
    // instead of being filtered a second time.
    if (event->type() != QEvent::KeyPress || resending_) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Escape:
      case Qt::Key_Delete:
        return QObject::eventFilter(watched, event);
      default:
        break;
    }
    const QString text = key->text();
    // Keys such as the arrows carry no text, so there is no character to filter.
    if (text.size() != 1) return QObject::eventFilter(watched, event);
    QChar typed = text.at(0);
    filter_(typed);
    if (typed == text.at(0)) return QObject::eventFilter(watched, event);
    if (!typed.isNull()) {
      // The replacement goes to the box as if it had been typed.
      QKeyEvent replaced(QEvent::KeyPress, typed.toUpper().unicode(), key->modifiers(), QString(typed));
      resending_ = true;
      QCoreApplication::sendEvent(watched, &replaced);
      resending_ = false;
    }
    // Answering true stops the original press, whether it was replaced or swallowed.
    return true;
  }

 private:
  KeyFilter filter_;
  bool resending_ = false;
};

}  // namespace

void FiltrarTeclaValor(QChar& key) {
  if (key == u'.') {
    key = u',';
    return;
  }
  if (key == QChar(kBackspace) || key == u',' || key == u'-' || isAsciiDigit(key)) return;
  swallow(key, true);
}

void FiltrarTeclaNumero(QChar& key) {
  if (key == QChar(kBackspace) || key == QChar(kCtrlV) || isAsciiDigit(key)) return;
  swallow(key, true);
}

void BloquearDigitos(QChar& key) {
  if (isAsciiDigit(key)) swallow(key, false);
}

void installKeyFilter(QWidget* box, KeyFilter filter) {
  if (!box || !filter) return;
  // The box is the parent of the filter object, which is therefore deleted with it.
  box->installEventFilter(new KeyFilterObject(box, filter));
}

std::function<void()> setKeyBeep(std::function<void()> beep) {
  std::function<void()> before = std::move(beepHandler());
  beepHandler() = std::move(beep);
  return before;
}
