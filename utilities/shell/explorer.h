#pragma once
// Opening a path with the desktop's default action.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Asks the shell to open the path (a folder: a file manager window showing
/// it) and returns at once. The path reaches the opener as one argument,
/// unchanged; a path that cannot be opened yields nothing.
void OpenInExplorer(const Text& path);

}  // namespace vorpek
