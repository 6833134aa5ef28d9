#pragma once
// Program-wide Enter-to-Tab: every Enter key press also sends a Tab key press
// to the focused control (the Enter itself is still delivered), so Enter moves
// to the next field. Switching it off nests: each NaoProcessaMsg needs its
// ProcessaMsg. A box or window opened while the Enter is handled cancels its
// Tab, so the focus stays on the field the box was about.
class QCoreApplication;
class QWidget;

namespace ui {

// Installs the application event filter (once; later calls do nothing).
void installEnterToTab(QCoreApplication& app);
void removeEnterToTab();

// Switches the behaviour on again (one level; extra calls do nothing).
void ProcessaMsg();
// Switches the behaviour off until the matching ProcessaMsg.
void NaoProcessaMsg();
// True when installed and not switched off.
bool enterToTabActive();
int enterToTabOffLevel();

// A window that moves the focus on Enter by itself, or a search whose Enter
// chooses a row, is shown with the behaviour off (runModal reads the mark);
// other windows run with it as their caller had it.
void semEnterParaTab(QWidget& window);
// A window about to open drops the Tab of the Enter that opened it.
void dropPendingTab();
bool marcadaSemEnterParaTab(const QWidget& window);
// A widget whose Enter is its own (a memo's new line, a button Enter presses) gets no Tab after it,
// nor do the widgets inside it unless marked otherwise (`mantem` false): the nearest mark decides.
// Nothing is switched, so a box opened meanwhile cannot leave the behaviour off.
void mantemEnter(QWidget& widget, bool mantem = true);

// Off for the life of the guard; restores the level found at construction,
// so a window that switched it on early cannot leave its caller unbalanced.
class EnterToTabOff {
 public:
  EnterToTabOff();
  ~EnterToTabOff();
  EnterToTabOff(const EnterToTabOff&) = delete;
  EnterToTabOff& operator=(const EnterToTabOff&) = delete;

 private:
  int saved_;
};

}  // namespace ui
