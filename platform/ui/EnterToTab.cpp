#include "platform/ui/EnterToTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

int offLevel = 0;
// Counts switch-offs, so a Tab scheduled before a box opened is dropped even
// when the box did not run an event loop of its own.
unsigned switchOffs = 0;

const char* const kMantemEnter = "quelvarMantemEnter";

// The nearest mark from the focused widget up to its window decides.
bool enterProprio(const QWidget* w) {
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    const QVariant v = w->property(kMantemEnter);
    if (v.isValid()) return v.toBool();
  }
  return false;
}

class EnterToTabFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !event->spontaneous() || offLevel > 0 || tabPending_)
      return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !enterProprio(QApplication::focusWidget())) {
      // The same press reaches the window and then each widget it propagates
      // to; one Tab per press, sent after the Enter has been handled.
      tabPending_ = true;
      const unsigned seen = switchOffs;
      QWidget* focus = QApplication::focusWidget();
      QPointer<QWidget> window = focus ? focus->window() : nullptr;
      QMetaObject::invokeMethod(this, [this, seen, window] { sendTab(seen, window); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void sendTab(unsigned seen, const QPointer<QWidget>& window) {
    tabPending_ = false;
    // A box opened by the Enter handler (a refusal, a question) keeps the
    // focus where it was: the Tab must land neither in the box nor after it.
    if (offLevel > 0 || seen != switchOffs) return;
    QWidget* target = QApplication::focusWidget();
    // Nor in a window the Enter opened, nor in the caller of one it closed.
    if (!target || !window || target->window() != window) return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(target, &tab);
  }

  bool tabPending_ = false;
};

QPointer<EnterToTabFilter> filter;

}  // namespace

void installEnterToTab(QCoreApplication& app) {
  if (filter) return;
  filter = new EnterToTabFilter(&app);
  app.installEventFilter(filter);
}

void removeEnterToTab() { delete filter.data(); }

void ProcessaMsg() {
  if (offLevel > 0) --offLevel;
}

void NaoProcessaMsg() {
  ++offLevel;
  ++switchOffs;
}

bool enterToTabActive() { return filter && offLevel == 0; }

int enterToTabOffLevel() { return offLevel; }

namespace {
const char* const kSemEnterParaTab = "quelvarSemEnterParaTab";
}

void dropPendingTab() { ++switchOffs; }

void semEnterParaTab(QWidget& window) { window.setProperty(kSemEnterParaTab, true); }

bool marcadaSemEnterParaTab(const QWidget& window) { return window.property(kSemEnterParaTab).toBool(); }

void mantemEnter(QWidget& widget, bool mantem) { widget.setProperty(kMantemEnter, mantem); }

EnterToTabOff::EnterToTabOff() : saved_(offLevel) { NaoProcessaMsg(); }

EnterToTabOff::~EnterToTabOff() { offLevel = saved_; }

}  // namespace ui
