#pragma once
// The yardstick of the fetching benchmarks: the curl command-line tool,
// started once per iteration with the same resources to fetch.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

/// Runs `curl --silent --fail` with `arguments` (its addresses and outputs)
/// once per iteration of `state`; the iteration is marked an error when curl
/// cannot start or fails.
inline void RunCurlTool(benchmark::State& state, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"curl", "--silent", "--fail"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("curl cannot be started");
      return;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("curl failed");
  }
}

}  // namespace bench_support
