#include "runtime/internet/cookie_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unordered_set>

namespace rt::internet {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return {};
  }
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

bool IsTruthField(std::string_view field) { return field == "TRUE" || field == "FALSE"; }

bool IsDigits(std::string_view field) {
  if (field.empty()) return false;
  for (char byte : field) {
    if (byte < '0' || byte > '9') return false;
  }
  return true;
}

bool IsIgnoredLine(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
  return line.front() == '#' && !line.starts_with(kHttpOnlyPrefix);
}

// Makes every missing folder of `folder` with the private mode.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat status {};
  if (stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  std::size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
    return false;
  }
  return mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

bool WriteAll(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return descriptor_; }
  /// Closes now; false when closing reported an error.
  bool Close() {
    int descriptor = descriptor_;
    descriptor_ = -1;
    return close(descriptor) == 0;
  }

 private:
  int descriptor_;
};

// The identities of `lines`.
std::unordered_set<std::string> IdentitiesOf(const std::vector<std::string>& lines) {
  std::unordered_set<std::string> identities;
  for (const std::string& line : lines) identities.insert(CookieIdentity(line));
  return identities;
}

// Holds an exclusive advisory lock on the file at `path` while it lives.
// Another writer holds it for one read and one write of a small file; one
// that holds it longer (a stopped process) is given up on after a while, so
// that nothing waits for ever: the change then waits for the next write.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : file_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode)) {
    if (file_.get() < 0) return;
    constexpr auto kPatience = std::chrono::seconds(10);
    constexpr auto kPause = std::chrono::milliseconds(5);
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (true) {
      if (flock(file_.get(), LOCK_EX | LOCK_NB) == 0) {
        locked_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= give_up) return;
      std::this_thread::sleep_for(kPause);
    }
  }
  bool locked() const { return locked_; }

 private:
  // Closing the descriptor releases the lock.
  FileDescriptor file_;
  bool locked_ = false;
};

}  // namespace

std::string CookieFilePath() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data_home != nullptr && data_home[0] == '/') {
    base = data_home;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/vantrelo/cookies.txt";
}

std::vector<std::string_view> CookieLineFields(std::string_view line, bool* http_only) {
  bool prefixed = line.starts_with(kHttpOnlyPrefix);
  if (prefixed) line.remove_prefix(kHttpOnlyPrefix.size());
  if (http_only != nullptr) *http_only = prefixed;
  std::vector<std::string_view> fields;
  while (true) {
    std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::string CookieIdentity(std::string_view line) {
  std::vector<std::string_view> fields = CookieLineFields(line);
  fields.resize(7);
  std::string_view domain = fields[0];
  domain.remove_prefix(std::min(domain.find_first_not_of('.'), domain.size()));
  std::string identity(domain);
  std::transform(identity.begin(), identity.end(), identity.begin(),
                 [](unsigned char byte) { return static_cast<char>(std::tolower(byte)); });
  // Tabs cannot stand inside a field, so they part the fields unambiguously.
  for (int field : {1, 2, 5}) {
    identity += '\t';
    identity += fields[field];
  }
  return identity;
}

long long CookieExpiry(std::string_view line) {
  std::vector<std::string_view> fields = CookieLineFields(line);
  if (fields.size() < 5) return 0;
  return std::strtoll(std::string(fields[4]).c_str(), nullptr, 10);
}

bool IsCookieLine(std::string_view line) {
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
  std::vector<std::string_view> fields = CookieLineFields(line);
  return fields.size() == 7 && !fields[0].empty() && IsTruthField(fields[1]) &&
         !fields[2].empty() && IsTruthField(fields[3]) && IsDigits(fields[4]);
}

std::optional<std::vector<std::string>> ReadCookieFile(const std::string& path) {
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::vector<std::string>();
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  while (true) {
    ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  std::vector<std::string> lines;
  std::string_view rest = content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A damaged line is passed over rather than spoiling the file: the next
    // write would otherwise replace every good cookie in it.
    if (IsIgnoredLine(line) || !IsCookieLine(line)) continue;
    lines.emplace_back(line);
  }
  return lines;
}

bool WriteCookieFile(const std::string& path, const std::vector<std::string>& lines) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || !MakeFolders(path.substr(0, slash))) return false;
  std::string content = "# Netscape HTTP Cookie File\n";
  for (const std::string& line : lines) content += line + "\n";
  std::string temporary = path + ".XXXXXX";
  FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) return false;
  // Flushed before the rename, so that a crash leaves the old file or the
  // new one, never a new name over missing bytes.
  bool written =
      fchmod(file.get(), kFileMode) == 0 && WriteAll(file.get(), content) && fsync(file.get()) == 0;
  if (!file.Close() || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool UpdateCookieFile(const std::string& path, const CookieChanges& changes, long long now) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || !MakeFolders(path.substr(0, slash))) return false;
  FileLock lock(path + ".lock");
  if (!lock.locked()) return false;
  // What another process wrote since this one last looked stays; only this
  // process's own changes are laid over it.
  std::vector<std::string> present = ReadCookieFile(path).value_or(std::vector<std::string>());
  std::unordered_set<std::string> replaced = IdentitiesOf(changes.stored);
  std::unordered_set<std::string> removed = IdentitiesOf(changes.removed);
  std::vector<std::string> lines;
  for (std::string& line : present) {
    long long expiry = CookieExpiry(line);
    if (expiry == 0 || expiry <= now) continue;  // the file keeps persistent cookies only
    std::string identity = CookieIdentity(line);
    if (replaced.contains(identity) || removed.contains(identity)) continue;
    lines.push_back(std::move(line));
  }
  lines.insert(lines.end(), changes.stored.begin(), changes.stored.end());
  return WriteCookieFile(path, lines);
}

}  // namespace rt::internet
