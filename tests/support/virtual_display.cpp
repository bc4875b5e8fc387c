/*
 * Runs Xvfb as a child process and reads the display number it reports through a pipe. The name is
 * set only once a full line has arrived; a child that was spawned but never reported is still
 * ended by the destructor.
 */
#include "tests/support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {
namespace {

constexpr int kStartBoundMilliseconds = 20000;
constexpr auto kStopBound = std::chrono::seconds(5);

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 3 in the child is the pipe's write end, matching the "-displayfd 3" arguments.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 3);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-nolisten",
                                        "tcp",  "-screen",    "0", "1280x1024x24"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy left open, read would not see end of file when Xvfb exits early.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return;
  }
  process_id_ = child;
  // Xvfb writes the display number and a line end once it accepts clients.
  std::string number;
  pollfd readable{pipe_ends[0], POLLIN, 0};
  // The number may come in pieces, so only the line end proves it complete. The time bound applies
  // to each poll.
  while (number.empty() || number.back() != '\n') {
    if (poll(&readable, 1, kStartBoundMilliseconds) <= 0) break;
    char buffer[16];
    ssize_t count = read(pipe_ends[0], buffer, sizeof buffer);
    if (count <= 0) break;
    number.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipe_ends[0]);
  if (number.empty() || number.back() != '\n') return;
  number.pop_back();
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (process_id_ <= 0) return;
  kill(process_id_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + kStopBound;
  int status = 0;
  // A result of 0 means the child still runs; any other ends the wait.
  while (waitpid(process_id_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(process_id_, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait ends and leaves no zombie.
      waitpid(process_id_, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace test_support
