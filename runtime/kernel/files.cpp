/*
 * Carries out file operations on system paths by turning them into host names and making POSIX
 * calls. WriteWhole does the writing for plain writes, for replacements through a temporary file
 * and for the hidden list. Read-only lives in the file's mode bits, while hidden lives in a
 * ".hidden" list in the entry's folder, which SetAttributes edits and IsHidden reads.
 */
#include "runtime/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/kernel/codec.h"

namespace rt {
namespace {

constexpr char kHiddenListName[] = ".hidden";

struct SplitPath {
  std::string folder;  // host form, without the trailing separator
  std::string name;
};

// "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" gives "." and "b", so the
// folder is never empty and a name can be joined to it.
SplitPath SplitHostPath(const std::string& host_path) {
  std::size_t slash = host_path.rfind(kPathSeparator);
  if (slash == std::string::npos) return {".", host_path};
  return {slash == 0 ? std::string("/") : host_path.substr(0, slash), host_path.substr(slash + 1)};
}

std::vector<std::string> ReadLines(const std::string& host_path) {
  std::vector<std::string> lines;
  std::ifstream in(host_path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Truncates first, so a failure midway leaves a shortened file; ReplaceFileWhole avoids that for
// its target by writing elsewhere.
bool WriteWhole(const std::string& host_path, std::string_view bytes) {
  int descriptor = open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  bool written = true;
  while (left > 0) {
    ssize_t count = write(descriptor, next, left);
    if (count < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped: 10 bytes
    // may go out as 4 and then 6. A count of 0 is a failure, or the loop might never end.
    if (count <= 0) {
      written = false;
      break;
    }
    next += count;
    left -= static_cast<std::size_t>(count);
  }
  // Some file systems report a delayed write error only on close, so its result counts as well.
  if (close(descriptor) != 0) written = false;
  return written;
}

// The folder's ".hidden" lists one name a line, as the file managers read it.
// Other lines stay byte for byte, their line ends included.
bool SetHiddenListed(const SplitPath& path, bool hidden) {
  std::string list_path = path.folder + "/" + kHiddenListName;
  std::ifstream in(list_path, std::ios::binary);
  std::string old_content{std::istreambuf_iterator<char>(in), {}};
  in.close();
  bool listed = false;
  std::string content;
  std::size_t line_start = 0;
  while (line_start < old_content.size()) {
    std::size_t line_end = old_content.find('\n', line_start);
    line_end = line_end == std::string::npos ? old_content.size() : line_end + 1;
    std::string_view line(old_content.data() + line_start, line_end - line_start);
    line_start = line_end;
    std::string_view name = line;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
    if (name == path.name) {
      listed = true;
      // Unhiding drops every line with this name, duplicates included.
      if (!hidden) continue;
    }
    content += line;
  }
  // Already in the wanted state, so the list is not rewritten, nor created just to unhide a name.
  if (listed == hidden) return true;
  if (hidden) {
    // Without this, adding "b" to a list that ends in "a" with no line end would give the single
    // name "ab".
    if (!content.empty() && content.back() != '\n') content += '\n';
    content += path.name + '\n';
  }
  return WriteWhole(list_path, content);
}

}  // namespace

const Text& PathSeparatorText() {
  static const Text separator = Text::FromBytes(std::string_view(&kPathSeparator, 1));
  return separator;
}

Text RunDirectory() {
  static const Text directory = [] {
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return Text();
    // readlink writes no ending zero byte; its result is the only mark of where the path ends.
    buffer.resize(static_cast<std::size_t>(length));
    return PathFromHost(buffer.substr(0, buffer.rfind(kPathSeparator)));
  }();
  return directory;
}

bool EntryExists(const Text& path) {
  if (path.empty()) return false;
  struct stat status;
  // lstat looks at the entry itself, so a link whose target is gone still exists here.
  return lstat(HostPath(path).c_str(), &status) == 0;
}

bool WriteBytesFile(const Text& path, const Bytes& bytes) {
  if (path.empty()) return false;
  return WriteWhole(HostPath(path), bytes.view());
}

bool ReplaceFileWhole(const Text& path, const Bytes& bytes) {
  if (path.empty()) return false;
  const std::string host_path = HostPath(path);
  // A rename would replace a file its owner made read-only, which writing
  // into it never could.
  if (access(host_path.c_str(), F_OK) == 0 && access(host_path.c_str(), W_OK) != 0) return false;
  // A short name whatever the target's length: a name near the file
  // system's limit must not fail for its temporary alone.
  static unsigned serial = 0;
  const SplitPath split = SplitHostPath(host_path);
  // The temporary sits in the target's folder because rename cannot cross file systems. Process id
  // and serial keep names apart, as in ".vantrelo-4210-1.part". Until the rename succeeds, the
  // target keeps its old content.
  const std::string temporary = split.folder + "/.vantrelo-" + std::to_string(getpid()) + "-" +
                                std::to_string(++serial) + ".part";
  if (WriteWhole(temporary, bytes.view()) && rename(temporary.c_str(), host_path.c_str()) == 0) {
    return true;
  }
  unlink(temporary.c_str());
  return false;
}

// Follows links, unlike EntryExists, so a link to a file gives the target's size. An empty file
// gives 0, which differs from the -1 for a folder or a missing path.
long long RegularFileSize(const Text& path) {
  struct stat status;
  if (path.empty() || stat(HostPath(path).c_str(), &status) != 0) return -1;
  if (!S_ISREG(status.st_mode)) return -1;
  return static_cast<long long>(status.st_size);
}

bool SetAttributes(const Text& path, int attributes) {
  attributes &= kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;
  std::string host_path = HostPath(path);
  struct stat status;
  if (path.empty() || lstat(host_path.c_str(), &status) != 0) return false;
  mode_t mode = status.st_mode & 07777;
  // Read-only clears all three write bits, 0644 becoming 0444; otherwise only the owner's is set,
  // 0444 becoming 0644.
  mode_t wanted = (attributes & kAttributeReadOnly) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  // chmod would follow a link and change its target, so links keep their mode. An unchanged mode
  // skips the call, which could fail for a file of another owner.
  if (wanted != mode && !S_ISLNK(status.st_mode) && chmod(host_path.c_str(), wanted) != 0) {
    return false;
  }
  return SetHiddenListed(SplitHostPath(host_path), (attributes & kAttributeHidden) != 0);
}

bool IsHidden(const Text& path) {
  SplitPath split = SplitHostPath(HostPath(path));
  for (const std::string& line : ReadLines(split.folder + "/" + kHiddenListName)) {
    if (line == split.name) return true;
  }
  return false;
}

}  // namespace rt
