// Test main for window tests: the window system starts offscreen unless the
// environment names a platform (QT_QPA_PLATFORM=xcb under Xvfb, say).
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/kernel/window_system.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  if (!rt::StartWindowSystem(argc, argv)) return 1;
  return RUN_ALL_TESTS();
}
