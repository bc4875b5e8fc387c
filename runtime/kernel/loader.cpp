/*
 * Finds routines by "PACKAGE.ExportedName" and loads package files on demand. FindPackageRoutine
 * asks the registry first; on a miss it tries each package folder through LoadPackage, which
 * checks the file, loads its support libraries, opens it, registers its exports and runs its
 * start-up, and then the registry is asked again. Failures travel back as text, where an empty
 * Text means success. The registry is shared process-wide state without a lock.
 */
#include "runtime/kernel/loader.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/files.h"
#include "runtime/kernel/package_file.h"
#include "runtime/kernel/shared_library.h"
#include "runtime/kernel/support_libraries.h"

namespace rt {
namespace {

constexpr std::string_view kPackageExtension = ".pkg";
constexpr char kDescriptorSymbol[] = "rt_package_descriptor";

struct Registry {
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, Routine, std::less<>> routines;
  std::vector<std::string> loaded_packages;
};

// Packages stay loaded until the process ends, and shutdown routines may
// still call into them during exit, so the registry is never destroyed.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

char LowerAscii(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

bool EqualIgnoringAsciiCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (LowerAscii(left[index]) != LowerAscii(right[index])) return false;
  }
  return true;
}

Routine RegisteredRoutine(std::string_view key) {
  const auto& routines = TheRegistry().routines;
  auto found = routines.find(key);
  return found == routines.end() ? nullptr : found->second;
}

Text FolderPackagePath(const Text& folder, std::string_view file_name) {
  std::string host_folder = HostPath(folder);
  std::string entry = FindEntryIgnoringCase(host_folder.empty() ? "/" : host_folder, file_name);
  // With no match the requested name is kept, so the later load failure still reports a full path.
  if (entry.empty()) entry = std::string(file_name);
  return folder + PathSeparatorText() + PathFromHost(entry);
}

// Gives the kernel folder the same form as RunDirectory, so the two can be compared: "/opt/app/"
// becomes "/opt/app", and "/" becomes "".
Text FolderWithoutSeparator(const Text& folder) {
  if (folder.empty() || folder[folder.size() - 1] != kPathSeparator) return folder;
  return Text::FromBytes(folder.view().substr(0, folder.size() - 1));
}

// The run directory first, then the kernel folder; one folder is tried once.
std::vector<Text> PackageFolders() {
  std::vector<Text> folders = {RunDirectory()};
  Text kernel_folder = FolderWithoutSeparator(KernelFolder());
  if (kernel_folder != folders.front()) folders.push_back(kernel_folder);
  return folders;
}

Text LoadPackageFromFolders(std::string_view name) {
  // The package name is system text, but directory entries are compared as UTF-8 host bytes, so it
  // is converted before the extension is added.
  std::string file_name = TextToUtf8(Text::FromBytes(name)) + std::string(kPackageExtension);
  Text failures;
  for (const Text& folder : PackageFolders()) {
    Text path = FolderPackagePath(folder, file_name);
    Text failure = LoadPackage(name, path);
    if (failure.empty()) return Text();
    if (!failures.empty()) failures += "\n"_t;
    // Adds one line per folder, the path followed by its reason; the lines reach the caller only
    // if every folder fails.
    failures += path + "："_t + failure;
  }
  return failures;
}

Text Quoted(std::string_view bytes) { return "“"_t + Text::FromBytes(bytes) + "”"_t; }

}  // namespace

bool IsPackageLoaded(std::string_view name) {
  for (const std::string& loaded : TheRegistry().loaded_packages) {
    if (EqualIgnoringAsciiCase(loaded, name)) return true;
  }
  return false;
}

std::string FindEntryIgnoringCase(const std::string& folder, std::string_view file_name) {
  std::string exact = folder + kPathSeparator + std::string(file_name);
  struct stat status;
  // lstat does not follow links, so a dangling link with the exact name also counts as existing.
  if (lstat(exact.c_str(), &status) == 0) return std::string(file_name);
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return std::string();
  std::string best;
  while (const dirent* entry = readdir(directory.get())) {
    std::string_view entry_name = entry->d_name;
    if (!EqualIgnoringAsciiCase(entry_name, file_name)) continue;
    // readdir returns entries in no fixed order, so the smallest name is kept to make the choice
    // repeatable: "ABC.pkg" wins over "Abc.pkg".
    if (best.empty() || entry_name < best) best = entry_name;
  }
  return best;
}

// Does not check whether the package is loaded already; FindPackageRoutine does that before
// calling. Every check that can fail comes before the first change to the registry, so a failed
// load registers nothing.
Text LoadPackage(std::string_view name, const Text& path) {
  std::string host_path = HostPath(path);
  // Inspected as plain data, because opening a shared object may already run its initialisers.
  PackageInspection inspection = InspectPackageFile(host_path);
  if (inspection.problem != PackageProblem::kNone) return DescribePackageProblem(inspection);
  for (const std::string& library : inspection.support_libraries) {
    Text failure = LoadSupportLibrary(library);
    if (!failure.empty()) return failure;
  }
  // Local, so that the symbols of one package never stand in for another's.
  SharedLibrary package = SharedLibrary::Open(host_path, RTLD_NOW | RTLD_LOCAL);
  if (!package.IsLoaded()) return "无法加载程序包："_t + TextFromUtf8(package.error());
  const auto* descriptor =
      static_cast<const PackageDescriptor*>(package.FindSymbol(kDescriptorSymbol));
  // The magic is compared over the whole array, padding included, before any other field of the
  // descriptor is trusted to have the expected layout.
  if (!descriptor || std::memcmp(descriptor->magic, kPackageMagic, sizeof(kPackageMagic)) != 0) {
    return "程序包没有导出 rt_package_descriptor"_t;
  }
  Registry& registry = TheRegistry();
  for (const PackageExport& entry : descriptor->exports) {
    // strnlen stops at the array's end, so a name without a terminator measures kExportNameSize
    // and ends the table just as an empty name does.
    std::string_view exported(entry.name, strnlen(entry.name, kExportNameSize));
    if (exported.empty() || exported.size() == kExportNameSize) break;
    // A null routine skips only its own entry; later exports are still registered.
    if (!entry.routine) continue;
    // emplace keeps an existing entry, so for a repeated key the first registration stands.
    registry.routines.emplace(std::string(name) + "." + std::string(exported), entry.routine);
  }
  // Counted as loaded before its start-up runs, which may itself look up
  // routines of its own name.
  registry.loaded_packages.emplace_back(name);
  package.KeepForProcess();
  // Runs last, when the exports can be found and the library is kept, since the start-up may call
  // back into the registry.
  if (descriptor->startup) descriptor->startup();
  return Text();
}

RoutineSearch FindPackageRoutine(std::string_view key) {
  if (Routine routine = RegisteredRoutine(key)) return {routine, Text()};
  // For "tools.Run" the name is "tools" and the exported part "Run". Without a dot, find returns
  // npos, the whole key becomes the name and the exported part is empty.
  std::string_view name = key.substr(0, key.find('.'));
  std::string_view exported =
      name.size() < key.size() ? key.substr(name.size() + 1) : std::string_view();
  // Package names match with ASCII case ignored but keys byte for byte, so with "tools" loaded,
  // "TOOLS.Run" ends here instead of loading the file twice.
  if (IsPackageLoaded(name)) {
    return {nullptr,
            "程序包 "_t + Text::FromBytes(name) + " 已加载，但没有导出 "_t + Quoted(exported)};
  }
  Text failure = LoadPackageFromFolders(name);
  if (!failure.empty()) return {nullptr, failure};
  if (Routine routine = RegisteredRoutine(key)) return {routine, Text()};
  return {nullptr, "程序包 "_t + Text::FromBytes(name) + " 没有导出 "_t + Quoted(exported)};
}

Text KernelFolder() {
  static const Text folder = [] {
    Dl_info information;
    // Looks up the library that holds this very function, which gives the kernel's own file rather
    // than the executable that loaded it.
    if (dladdr(reinterpret_cast<void*>(&KernelFolder), &information) == 0 ||
        !information.dli_fname) {
      return Text();
    }
    std::string path = information.dli_fname;
    // A relative name would follow the current directory, which may change.
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      path = resolved;
      std::free(resolved);
    }
    // Keeps everything up to and including the last separator: "/opt/app/kernel.rtk" gives
    // "/opt/app/". Without a separator, npos + 1 wraps to 0 and the result is empty.
    return PathFromHost(path.substr(0, path.rfind(kPathSeparator) + 1));
  }();
  return folder;
}

}  // namespace rt
