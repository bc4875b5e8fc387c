// Test main for the download tests: the window system starts offscreen
// unless the environment names a platform; per-user data (the cookie file)
// and the browser engine's cache go to folders of the test program's own,
// and no proxy is used.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/kernel/window_system.h"
#include "tests/support/isolated_environment.h"
#include "tests/support/temporary_folder.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  test_support::UseIsolatedEnvironmentForAllTests();
  test_support::TemporaryFolder cache;
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  if (!rt::StartWindowSystem(argc, argv)) return 1;
  return RUN_ALL_TESTS();
}
