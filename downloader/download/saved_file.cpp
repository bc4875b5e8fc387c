#include "downloader/download/saved_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "downloader/download/product_download.h"
#include "runtime/internet/internet.h"
#include "runtime/kernel/codec.h"
#include "runtime/kernel/files.h"

namespace vorpek {
namespace {

bool IsNonEmptyFile(const std::string& host_path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(host_path, error);
  if (error || !std::filesystem::is_regular_file(status)) return false;
  const std::uintmax_t size = std::filesystem::file_size(host_path, error);
  return !error && size > 0;
}

// The folder part of `path` with its separator ("" for a bare name).
Text FolderOf(const Text& path) {
  const std::size_t separator = path.view().rfind(rt::kPathSeparator);
  if (separator == std::string_view::npos) return Text();
  return Text::FromBytes(path.view().substr(0, separator + 1));
}

// A short name of its own, whatever the length of the target's: a target
// whose name is near the file system's limit must not fail for its
// temporary alone. Hidden by its dot while it exists.
Text TemporaryPathBeside(const Text& path) {
  static unsigned serial = 0;
  const Text name = ".vantrelo-"_t + ToText(static_cast<int>(getpid())) + "-"_t +
                    ToText(static_cast<int>(++serial)) + ".part"_t;
  return FolderOf(path) + name;
}

}  // namespace

bool SaveFile(const Text& path, const Bytes& bytes) {
  if (path.empty()) return false;
  const std::string host_path = rt::HostPath(path);
  if (bytes.empty() && IsNonEmptyFile(host_path)) return true;
  // A rename would replace a file its owner made read-only, which writing
  // into it never could.
  if (access(host_path.c_str(), F_OK) == 0 && access(host_path.c_str(), W_OK) != 0) return false;
  const Text temporary = TemporaryPathBeside(path);
  const std::string host_temporary = rt::HostPath(temporary);
  if (rt::WriteBytesFile(temporary, bytes) &&
      std::rename(host_temporary.c_str(), host_path.c_str()) == 0) {
    return true;
  }
  std::remove(host_temporary.c_str());
  return false;
}

void SaveFetchedFile(const Text& address, const Text& path) {
  if (RunStopped()) return;
  const Bytes bytes = rt::GetHttpFile(address);
  if (RunStopped()) return;
  SaveFile(path, bytes);
}

}  // namespace vorpek
