/*
 * Puts an environment variable's previous state aside before changing it, so objects for one name
 * may nest and restore properly as long as they end in reverse order.
 */
#include "tests/support/scoped_variable.h"

#include <cstdlib>
#include <utility>

namespace test_support {

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  const char* old_value = std::getenv(name_.c_str());
  // The text is copied because a later setenv may invalidate the pointer getenv returned.
  if (old_value != nullptr) old_value_ = old_value;
  if (!value) {
    unsetenv(name_.c_str());
    return;
  }
  setenv(name_.c_str(), value->c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
  if (old_value_) {
    setenv(name_.c_str(), old_value_->c_str(), 1);
    return;
  }
  unsetenv(name_.c_str());
}

}  // namespace test_support
