/*
 * Starts programs with posix_spawnp and waits for them by polling. The constructor prepares the
 * arguments, environment and redirections and keeps a process id when the start succeeded;
 * WaitForExit reaps the child and remembers how it ended, and the destructor kills and reaps a
 * child that is still unreaped. RunToEnd puts one such object to work with a temporary file for
 * the output, and RunChild and RunForOutput both go through it.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/temporary_folder.h"

extern char** environ;

namespace test_support {
namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Copies the test's variables except those that are set or removed, then appends the set ones, so
// a name in both lists ends up set. With A=1 and B=2 in the test, A set to 3 and B removed, the
// child gets A=3.
std::vector<std::string> Environment(const ProcessOptions& options) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string entry = *variable;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = std::any_of(options.set_variables.begin(), options.set_variables.end(),
                                [&](const auto& pair) { return pair.first == name; });
    if (!replaced && !Listed(options.removed_variables, name)) variables.push_back(entry);
  }
  for (const auto& [name, value] : options.set_variables) variables.push_back(name + "=" + value);
  return variables;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

SpawnedProcess::SpawnedProcess(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const ProcessOptions& options) {
  // envp holds pointers into these strings, so they must stay alive and unchanged until the spawn
  // call has returned.
  std::vector<std::string> variables = Environment(options);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.output_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (!options.error_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // The actions run in the order they were added: the redirections open before the folder changes,
  // so relative output paths are resolved against the test's folder, not the child's.
  if (!options.working_folder.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_folder.c_str());
  }
  pid_t child = 0;
  // A failure comes back as the return value. process_id_ then stays -1, which makes WaitForExit
  // return nullopt and the destructor do nothing.
  int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) process_id_ = child;
}

SpawnedProcess::~SpawnedProcess() {
  // Once a child is reaped the system may give its id to another process, so no signal may be sent
  // to it any more.
  if (process_id_ <= 0 || reaped_) return;
  kill(process_id_, SIGKILL);
  int status = 0;
  while (waitpid(process_id_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<int> SpawnedProcess::WaitForExit(std::chrono::milliseconds bound) {
  if (process_id_ <= 0) return std::nullopt;
  if (reaped_) return exit_status_;
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    // The child is looked at before the deadline, so even a bound of zero notices one that has
    // already ended.
    int status = 0;
    pid_t ended = waitpid(process_id_, &status, WNOHANG);
    if (ended == process_id_) {
      reaped_ = true;
      // After a signal exit_status_ stays empty while reaped_ is set, so later calls return
      // nullopt without waiting again.
      if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
      return exit_status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ChildResult RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                     const ProcessOptions& options, std::chrono::milliseconds bound) {
  // A file rather than a pipe: the child can write any amount while the
  // test only polls for its end.
  TemporaryFolder folder;
  ProcessOptions capturing = options;
  capturing.output_file = folder.path() + "/output";
  ChildResult result;
  {
    // The inner scope destroys the process before the file is read: a child past its bound is dead
    // by then, and what it had written is still returned.
    SpawnedProcess process(program, arguments, capturing);
    result.exit_status = process.WaitForExit(bound).value_or(-1);
  }
  result.output = ReadWhole(capturing.output_file);
  return result;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  ProcessOptions options;
  options.set_variables = environment;
  return RunToEnd(program, arguments, options);
}

std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        const ProcessOptions& options,
                                        std::chrono::milliseconds bound) {
  ChildResult result = RunToEnd(program, arguments, options, bound);
  if (result.exit_status != 0) return std::nullopt;
  return result.output;
}

}  // namespace test_support
