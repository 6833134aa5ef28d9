#pragma once
// Widgets need a QApplication before the data fixture would make a core one.
#include <QApplication>

namespace appdatatest {

inline void ensureWidgets() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "quelvar-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt SQL's own globals go first at exit.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace appdatatest
