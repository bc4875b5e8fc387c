#pragma once
// Points XDG_DATA_HOME at a fresh temporary folder, so that what a test
// stores per user (the cookie file among it) never touches the real home.

#include "tests/support/temporary_folder.h"

namespace test_support {

/// Sets XDG_DATA_HOME to its own new folder while it lives and restores the
/// old value (or its absence) at its end.
class PrivateDataHome {
 public:
  PrivateDataHome();
  ~PrivateDataHome();
  PrivateDataHome(const PrivateDataHome&) = delete;
  PrivateDataHome& operator=(const PrivateDataHome&) = delete;

  const std::string& path() const { return folder_.path(); }

 private:
  TemporaryFolder folder_;
  bool had_value_ = false;
  std::string old_value_;
};

/// Registers a global test environment that gives the whole test program one
/// PrivateDataHome, made before the first test runs. Call it from a static
/// initializer of the test program.
bool UsePrivateDataHomeForAllTests();

}  // namespace test_support
