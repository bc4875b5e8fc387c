#pragma once
// A private home whose desktop folder is known, so that what the shell
// library finds as the desktop never depends on the real user's.

#include <string>

#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace test_support {

/// While it lives, HOME and XDG_CONFIG_HOME point into a new folder whose
/// xdg-user-dirs name the desktop "桌面" (the folder itself is not made);
/// their old values (or their absence) come back at its end.
class PrivateDesktop {
 public:
  PrivateDesktop();
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  /// The private home, without a trailing "/".
  const std::string& Home() const { return home_.path(); }
  /// The desktop folder, home + "/桌面", without a trailing "/".
  std::string Desktop() const { return home_.path() + "/桌面"; }

 private:
  TemporaryFolder home_;
  ScopedVariable home_variable_;
  ScopedVariable config_variable_;
};

}  // namespace test_support
