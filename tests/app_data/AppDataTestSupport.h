#pragma once
// Widgets need a QApplication before the data fixture would make a core one.
#include <QApplication>

#include <gtest/gtest.h>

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

// Made before the first case, whatever the order: a database case alone would make a core application,
// and a widget case after it could not run.
struct WidgetsPrimeiro : ::testing::Environment {
  void SetUp() override { ensureWidgets(); }
};
inline ::testing::Environment* const widgetsPrimeiro = ::testing::AddGlobalTestEnvironment(new WidgetsPrimeiro);

}  // namespace appdatatest
