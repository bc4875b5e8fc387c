/*
 * Opens a path through the shell's "open" verb, without parameters.
 */
#include "utilities/shell/explorer.h"

#include "runtime/shell/shell_functions.h"

namespace vorpek {

void OpenInExplorer(const Text& path) {
  rt::ShellExecuteA(nullptr, "open", path.c_str(), "", "", rt::SW_SHOWNORMAL);
}

}  // namespace vorpek
