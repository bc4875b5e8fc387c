#pragma once
// A virtual X display (Xvfb) of the test's own, on a free display number.

#include <string>
#include <utility>

namespace test_support {

/// The locale setting for the programs a test runs on the display, whatever
/// the shell's locale: only a window made in a UTF-8 locale carries a Chinese
/// caption in the window name that xdotool searches (in the C locale it
/// does not).
inline std::pair<std::string, std::string> DisplayLocale() { return {"LC_ALL", "C.UTF-8"}; }

/// Starts Xvfb, which picks a free display and names it through -displayfd;
/// stops it when the object ends. Waits a bounded time for it to start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  /// ":N", or "" when Xvfb did not start.
  const std::string& name() const { return name_; }

 private:
  int process_id_ = -1;
  std::string name_;
};

}  // namespace test_support
