// Every test of this program stores per-user data in a folder of its own and
// connects without the environment's proxies.
#include "tests/support/isolated_environment.h"

namespace {
const bool kIsolatedEnvironment = test_support::UseIsolatedEnvironmentForAllTests();
}  // namespace
