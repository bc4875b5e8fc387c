#pragma once
// Loading the support libraries a package names, before the package itself.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/kernel/text.h"

namespace rt {

/// The four places of support library `name` (a file name without
/// extension), in the order they are tried: the kernel folder with
/// name + ".rtk", then name + ".rtl", then the run directory, "/" and
/// name + ".rtk", then name + ".rtl".
std::vector<Text> SupportLibraryPaths(std::string_view name);

/// Makes sure support library `name` is loaded for the rest of the process.
/// The kernel ("kernel") is loaded already; so is a file whose SONAME a
/// loaded object has. Otherwise the places are tried in order, each file
/// once (the two folders may be one), and the first file that loads
/// (RTLD_NOW | RTLD_GLOBAL) is kept. Returns "" when loaded,
/// else the reason: the places tried, or each load's dlerror() text.
Text LoadSupportLibrary(std::string_view name);

}  // namespace rt
