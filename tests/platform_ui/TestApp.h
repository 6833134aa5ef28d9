#pragma once
// One QApplication for the whole test program (offscreen under CTest); it is
// made on first use and destroyed after the last test, before the program's
// static objects go.
#include <gtest/gtest.h>

class QApplication;

namespace testsupport {

QApplication& testApp();

// Base of fixtures whose members are widgets: the application exists first.
class WithQtApp : public ::testing::Test {
 protected:
  WithQtApp() { testApp(); }
};

}  // namespace testsupport
