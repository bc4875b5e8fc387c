#include "tests/support/private_desktop.h"

#include <filesystem>
#include <fstream>

namespace test_support {

PrivateDesktop::PrivateDesktop()
    : home_variable_("HOME", home_.path()),
      config_variable_("XDG_CONFIG_HOME", home_.path() + "/.config") {
  const std::string config = home_.path() + "/.config";
  std::filesystem::create_directories(config);
  // "$HOME" is expanded by the reader, as in a real user-dirs.dirs.
  std::ofstream(config + "/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n";
}

}  // namespace test_support
