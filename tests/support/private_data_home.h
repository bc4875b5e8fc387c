#pragma once
// Points XDG_DATA_HOME at a fresh temporary folder, so that what a test
// stores per user (the cookie file among it) never touches the real home.

#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace test_support {

/// Sets XDG_DATA_HOME to its own new folder while it lives and restores the
/// old value (or its absence) at its end.
class PrivateDataHome {
 public:
  PrivateDataHome() : variable_("XDG_DATA_HOME", folder_.path()) {}

  const std::string& path() const { return folder_.path(); }

 private:
  TemporaryFolder folder_;
  ScopedVariable variable_;
};

}  // namespace test_support
