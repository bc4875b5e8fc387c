#pragma once
// A child process that a test starts, waits for within a bound, and kills
// when the test ends before it does.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace launcher_test {

struct ProcessOptions {
  std::string working_folder;  // "" keeps the test's
  /// Set on top of the test's environment.
  std::vector<std::pair<std::string, std::string>> set_variables;
  /// Removed from the test's environment.
  std::vector<std::string> removed_variables;
  std::string output_file;  // standard output goes there; "" keeps the test's
  std::string error_file;   // standard error goes there; "" keeps the test's
};

/// One started program (not through a shell).
class SpawnedProcess {
 public:
  SpawnedProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ProcessOptions& options);
  /// Kills the process and reaps it when it is still running.
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  bool Started() const { return process_id_ > 0; }
  /// The exit status once the process has exited within `bound`; nullopt
  /// when it is still running then, or ended by a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds bound);

 private:
  int process_id_ = -1;
  bool reaped_ = false;
  std::optional<int> exit_status_;
};

/// Runs `program` to its end within `bound` and returns its standard output;
/// nullopt when it did not end with status 0 in time (it is killed then).
std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        const ProcessOptions& options,
                                        std::chrono::milliseconds bound);

}  // namespace launcher_test
