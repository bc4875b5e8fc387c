#include "runtime/shell/shell_functions.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/files.h"

namespace rt {
namespace {

std::string HostPathOf(const char* path) { return HostPath(Text::FromBytes(path)); }

bool IsExistingFolder(const std::string& host_path) {
  struct stat status;
  return stat(host_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// True when the folder exists afterwards, whether it was made here or not.
bool MakeFolder(const std::string& host_path) {
  if (mkdir(host_path.c_str(), 0777) == 0) return true;
  return errno == EEXIST && IsExistingFolder(host_path);
}

// posix_spawn's attributes and file actions, released on every road.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // The opener outlives nothing of ours: its own session (no terminal
  // signals of ours reach it), default signal handling, an empty signal
  // mask, and no descriptor of ours but /dev/null as its standard streams.
  bool Detach() {
    sigset_t signals;
    sigemptyset(&signals);
    if (posix_spawnattr_setsigmask(&attributes_, &signals) != 0) return false;
    sigfillset(&signals);
    if (posix_spawnattr_setsigdefault(&attributes_, &signals) != 0) return false;
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (posix_spawnattr_setflags(&attributes_, flags) != 0) return false;
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      const int mode = descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY;
      if (posix_spawn_file_actions_addopen(&actions_, descriptor, "/dev/null", mode, 0) != 0) {
        return false;
      }
    }
    return posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
  }

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// The caller returns at once, so the child is waited for on a thread of its
// own; without it every opened folder would leave a zombie behind.
void ReapWhenDone(pid_t child) {
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the opener runs all the same, unreaped until this
    // process ends.
  }
}

}  // namespace

std::intptr_t ShellExecuteA(void* /*owner*/, const char* verb, const char* file,
                            const char* /*parameters*/, const char* /*directory*/, int /*show*/) {
  if (verb == nullptr || std::strcmp(verb, "open") != 0) return ERROR_FILE_NOT_FOUND;
  if (file == nullptr || *file == '\0') return ERROR_FILE_NOT_FOUND;
  std::string program = "xdg-open";
  std::string argument = HostPathOf(file);
  char* arguments[] = {program.data(), argument.data(), nullptr};
  SpawnSettings settings;
  if (!settings.Detach()) return SE_ERR_NOASSOC;
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), settings.actions(), settings.attributes(), arguments,
                   environ) != 0) {
    return SE_ERR_NOASSOC;
  }
  ReapWhenDone(child);
  return kShellExecuteStarted;
}

int MakeSureDirectoryPathExists(const char* path) {
  if (path == nullptr) return 0;
  const std::string host_path = HostPathOf(path);
  const std::size_t last = host_path.rfind(kPathSeparator);
  if (last == std::string::npos) return 1;
  const std::string folders = host_path.substr(0, last);
  // Each separator after the first byte closes one level; the root itself
  // (a leading separator) always exists.
  for (std::size_t end = folders.find(kPathSeparator, 1); end != std::string::npos;
       end = folders.find(kPathSeparator, end + 1)) {
    if (folders[end - 1] == kPathSeparator) continue;
    if (!MakeFolder(folders.substr(0, end))) return 0;
  }
  if (folders.empty()) return 1;
  return MakeFolder(folders) ? 1 : 0;
}

std::uint32_t PathIsDirectoryA(const char* path) {
  if (path == nullptr) return 0;
  return IsExistingFolder(HostPathOf(path)) ? FILE_ATTRIBUTE_DIRECTORY : 0;
}

const char* PathFindExtensionA(const char* path) {
  if (path == nullptr) return nullptr;
  // The dot and the separator are below 0x40, so neither can be the second
  // byte of a GBK character and a byte scan finds only real ones.
  const char* dot = nullptr;
  const char* next = path;
  for (; *next != '\0'; ++next) {
    if (*next == kPathSeparator) dot = nullptr;
    if (*next == '.') dot = next;
  }
  return dot != nullptr ? dot : next;
}

int PathFileExistsA(const char* path) {
  if (path == nullptr) return 0;
  struct stat status;
  return stat(HostPathOf(path).c_str(), &status) == 0 ? 1 : 0;
}

}  // namespace rt
