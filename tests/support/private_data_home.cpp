/*
 * Redirects XDG_DATA_HOME to a temporary folder and puts the former state back at the end, for one
 * object's life or, through a registered googletest environment, for all tests.
 */
#include "tests/support/private_data_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace test_support {
namespace {

class PrivateDataHomeEnvironment : public testing::Environment {
 public:
  void SetUp() override { home_ = std::make_unique<PrivateDataHome>(); }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<PrivateDataHome> home_;
};

}  // namespace

PrivateDataHome::PrivateDataHome() {
  const char* old_value = std::getenv("XDG_DATA_HOME");
  // An unset variable and an empty one are kept apart, so the destructor knows whether to set or
  // unset.
  had_value_ = old_value != nullptr;
  // The text is copied before setenv, which may invalidate the pointer from getenv.
  if (had_value_) old_value_ = old_value;
  setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
}

PrivateDataHome::~PrivateDataHome() {
  if (had_value_) {
    setenv("XDG_DATA_HOME", old_value_.c_str(), 1);
    return;
  }
  unsetenv("XDG_DATA_HOME");
}

bool UsePrivateDataHomeForAllTests() {
  testing::AddGlobalTestEnvironment(new PrivateDataHomeEnvironment);
  return true;
}

}  // namespace test_support
