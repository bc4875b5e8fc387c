#pragma once
// The routine registry and the package loader behind CallPackageRoutine,
// reporting failures instead of ending the process. Window thread only.

#include <string_view>

#include "runtime/kernel/package.h"
#include "runtime/kernel/text.h"

namespace rt {

/// The routine found for a key, or why there is none.
struct RoutineSearch {
  Routine routine = nullptr;
  /// "" when found; else the reason, one line for each place tried.
  Text failure;
};

/// Looks `key` up byte for byte among the registered routines. When it is
/// not registered and no package named like the key's part before its first
/// "." (ASCII case ignored) is loaded, loads "NAME.pkg" from the run
/// directory, else from the kernel folder (LoadPackage), and looks again.
/// A package loaded already is never loaded again.
RoutineSearch FindPackageRoutine(std::string_view key);

/// Loads the package file at `path` as package `name`: checks the file,
/// loads its support libraries, then the file itself; registers each export
/// under name + "." + exported name and runs its start-up once. Returns ""
/// when loaded, else the reason; on failure nothing of the package stays
/// loaded and its start-up has not run.
Text LoadPackage(std::string_view name, const Text& path);

/// True when a package named `name` (ASCII case ignored) is loaded.
bool IsPackageLoaded(std::string_view name);

/// The entry of `folder` (a host path) named `file_name` with ASCII case
/// ignored: the exact name when it exists, else the first match in byte
/// order; "" when there is none.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view file_name);

}  // namespace rt
