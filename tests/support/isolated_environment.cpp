/*
 * Registers a googletest environment that gives the whole test program a private data home and no
 * proxy variables. SetUp creates the guard objects before the first test, and TearDown destroys
 * them after the last, proxies first.
 */
#include "tests/support/isolated_environment.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/private_data_home.h"
#include "tests/support/scoped_variable.h"

namespace test_support {
namespace {

class IsolatedEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<PrivateDataHome>();
    for (const std::string& name : ProxyVariableNames()) {
      no_proxy_.push_back(std::make_unique<ScopedVariable>(name, std::nullopt));
    }
  }
  void TearDown() override {
    no_proxy_.clear();
    home_.reset();
  }

 private:
  std::unique_ptr<PrivateDataHome> home_;
  std::vector<std::unique_ptr<ScopedVariable>> no_proxy_;
};

}  // namespace

const std::vector<std::string>& ProxyVariableNames() {
  // curl reads the lower-case http_proxy only, the others in either case.
  static const std::vector<std::string> names = {
      "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
      "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY",
  };
  return names;
}

bool UseIsolatedEnvironmentForAllTests() {
  // googletest takes ownership of the object and deletes it, so it must come from new and not be
  // deleted here.
  testing::AddGlobalTestEnvironment(new IsolatedEnvironment);
  return true;
}

}  // namespace test_support
