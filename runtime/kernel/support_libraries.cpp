#include "runtime/kernel/support_libraries.h"

#include <dlfcn.h>

#include <algorithm>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/elf_image.h"
#include "runtime/kernel/files.h"
#include "runtime/kernel/mapped_file.h"
#include "runtime/kernel/package.h"
#include "runtime/kernel/shared_library.h"

namespace rt {
namespace {

constexpr std::string_view kKernelName = "kernel";

enum class Candidate { kAbsent, kLoadedAlready, kPresent };

// The dynamic linker would load a second copy of a file whose SONAME is
// taken, so the name is read from the file before it is loaded.
Candidate InspectCandidate(const std::string& host_path) {
  MappedFile file(host_path);
  if (file.state() == MappedFileState::kMissing) return Candidate::kAbsent;
  if (file.state() != MappedFileState::kMapped) return Candidate::kPresent;
  std::optional<std::string> soname = ElfImage(file.bytes()).SharedObjectName();
  if (soname && SharedLibrary::FindLoaded(*soname).IsLoaded()) return Candidate::kLoadedAlready;
  return Candidate::kPresent;
}

Text JoinPaths(const std::vector<Text>& paths) {
  Text joined;
  for (const Text& path : paths) {
    if (!joined.empty()) joined += "、"_t;
    joined += path;
  }
  return joined;
}

}  // namespace

std::vector<Text> SupportLibraryPaths(std::string_view name) {
  Text file_name = Text::FromBytes(name);
  Text kernel_folder = KernelFolder();
  Text run_folder = RunDirectory() + PathSeparatorText();
  return {kernel_folder + file_name + ".rtk"_t, kernel_folder + file_name + ".rtl"_t,
          run_folder + file_name + ".rtk"_t, run_folder + file_name + ".rtl"_t};
}

Text LoadSupportLibrary(std::string_view name) {
  if (name == kKernelName) return Text();
  std::vector<Text> paths = SupportLibraryPaths(name);
  Text failures;
  for (auto path = paths.begin(); path != paths.end(); ++path) {
    // The kernel folder is the run directory when the launcher deployed the
    // kernel; a file tried once is not tried, nor reported, again.
    if (std::find(paths.begin(), path, *path) != path) continue;
    std::string host_path = HostPath(*path);
    Candidate candidate = InspectCandidate(host_path);
    if (candidate == Candidate::kAbsent) continue;
    if (candidate == Candidate::kLoadedAlready) return Text();
    SharedLibrary library = SharedLibrary::Open(host_path, RTLD_NOW | RTLD_GLOBAL);
    if (library.IsLoaded()) {
      library.KeepForProcess();
      return Text();
    }
    if (!failures.empty()) failures += "\n"_t;
    failures += "无法加载支持库 "_t + *path + "："_t + TextFromUtf8(library.error());
  }
  if (!failures.empty()) return failures;
  return "找不到支持库 "_t + Text::FromBytes(name) + "（查找了 "_t + JoinPaths(paths) + "）"_t;
}

}  // namespace rt
