// Every test of this program stores per-user data in a folder of its own.
#include "tests/support/private_data_home.h"

namespace {
const bool kPrivateDataHome = test_support::UsePrivateDataHomeForAllTests();
}  // namespace
