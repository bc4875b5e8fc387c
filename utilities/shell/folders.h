#pragma once
// Folders and the path tests the utilities need. Paths are system Text in the
// host's form (rt::kPathSeparator between folders), handed to the shell
// library's path functions unchanged.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Creates every missing folder of `path`, from the root down. Afterwards the
/// variable ends in the separator: one is appended when its last byte is not
/// one, so the empty path becomes a lone separator (and nothing is created).
/// A level that cannot be created (a name refused, a file in the way) stops
/// the creation there silently; the levels made before it stay.
void EnsureFolder(Text& path);

/// True when the path names an existing folder; false for a file, a missing
/// path or the empty path.
bool IsFolder(const Text& path);

/// The extension of the path's last component with its leading dot, such as
/// ".htm"; empty when that component has no dot (a dot in a folder name
/// does not count).
Text PathExtension(const Text& path);

/// True when a file or a folder exists at the path.
bool FileExists(const Text& path);

}  // namespace vorpek
