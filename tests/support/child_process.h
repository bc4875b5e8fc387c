#pragma once
// Running a helper program as a child process, for tests of what must
// outlive a process (files written at its end, state that ends with it).

#include <string>
#include <utility>
#include <vector>

namespace test_support {

/// How a child ended and what it wrote to its standard output.
struct ChildResult {
  /// The exit status, or -1 when it did not exit normally or could not start.
  int exit_status = -1;
  std::string output;
};

/// Runs `program` with `arguments` (not through a shell) in this process's
/// environment with `environment`'s variables set on top, and waits for it.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace test_support
