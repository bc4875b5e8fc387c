#pragma once
// One environment variable changed for a while, for tests of behaviour that
// the environment steers (time-outs, proxies, the per-user data folder).

#include <optional>
#include <string>

namespace test_support {

/// Sets the variable `name` to `value` (nullopt: removes it) while it lives
/// and gives it back its old value, or its absence, when it ends.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_value_;
};

}  // namespace test_support
