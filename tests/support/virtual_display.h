#pragma once
// A virtual X display (Xvfb) of the test's own, on a free display number.

#include <string>

namespace test_support {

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
