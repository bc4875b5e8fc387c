#pragma once
// What a test program that fetches or stores per-user data needs of its
// environment, whatever the shell that runs the tests holds.

#include <string>
#include <vector>

namespace test_support {

/// The variables through which curl picks a proxy (and the hosts it spares).
const std::vector<std::string>& ProxyVariableNames();

/// Registers a global test environment that, before the first test, points
/// XDG_DATA_HOME at a fresh folder of its own (so stored cookies never touch
/// the real home) and removes every proxy variable (so loopback requests
/// reach the test's own server); all is given back after the last test.
/// Child processes started by the tests inherit both. Call it from a static
/// initializer of the test program.
bool UseIsolatedEnvironmentForAllTests();

}  // namespace test_support
