/*
 * Keeps the application in a global gtest environment, which gtest owns and tears down; testApp
 * fills it on the first call and hands out the same object afterwards.
 */
#include "platform_ui/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace testsupport {

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { app.reset(); }
  std::unique_ptr<QApplication> app;
};

QtEnvironment* environment = static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

}  // namespace

QApplication& testApp() {
  // QApplication keeps references to argc and argv, so they have to outlive it.
  static int argc = 1;
  static char name[] = "quelvar-test";
  static char* argv[] = {name, nullptr};
  if (!environment->app) environment->app = std::make_unique<QApplication>(argc, argv);
  return *environment->app;
}

}  // namespace testsupport
