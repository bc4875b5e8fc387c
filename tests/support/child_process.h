#pragma once
// Child processes that a test starts: a bounded, killable SpawnedProcess and
// the runs built on it (a helper program run to its end, its output read).

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

/// How a child starts. Every field may stay empty.
struct ProcessOptions {
  std::string working_folder;  // "" keeps the test's
  /// Set on top of the test's environment (an empty value sets it empty).
  std::vector<std::pair<std::string, std::string>> set_variables;
  /// Removed from the test's environment.
  std::vector<std::string> removed_variables;
  std::string output_file;  // standard output goes there; "" keeps the test's
  std::string error_file;   // standard error goes there; "" keeps the test's
};

/// One started program (found on PATH when the name has no "/"; never run
/// through a shell). The object owns the process: it is killed and reaped
/// when the object ends before the process has been waited for.
class SpawnedProcess {
 public:
  SpawnedProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ProcessOptions& options);
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool Started() const { return process_id_ > 0; }
  /// The exit status once the process has exited within `bound` (also on
  /// later calls); nullopt when it is still running then, was ended by a
  /// signal or never started.
  std::optional<int> WaitForExit(std::chrono::milliseconds bound);

 private:
  int process_id_ = -1;
  bool reaped_ = false;
  std::optional<int> exit_status_;
};

/// Long enough for any helper program of the tests; a child still running
/// then is killed, so no test waits forever.
inline constexpr std::chrono::milliseconds kChildBound = std::chrono::minutes(2);

/// How a child ended and what it wrote to its standard output.
struct ChildResult {
  /// The exit status, or -1 when it did not exit normally within the bound
  /// or could not start.
  int exit_status = -1;
  std::string output;
};

/// Runs `program` to its end within `bound` with `options` (its output_file
/// is replaced: standard output is captured). A child that outlives the
/// bound is killed.
ChildResult RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                     const ProcessOptions& options, std::chrono::milliseconds bound = kChildBound);

/// RunToEnd in this process's environment with `environment`'s variables set
/// on top.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::pair<std::string, std::string>>& environment = {});

/// RunToEnd's standard output when the child exited with status 0 within
/// `bound`; nullopt otherwise.
std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        const ProcessOptions& options,
                                        std::chrono::milliseconds bound);

}  // namespace test_support
