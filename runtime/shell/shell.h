#pragma once
// The shell support library: special folders, the folder dialog, and the
// stand-ins for the shell, path and shortcut functions.

#include "runtime/kernel/text.h"

namespace rt {

/// CSIDL_DESKTOPDIRECTORY: the desktop folder for GetSpecialFolderPath.
inline constexpr int kDesktopFolder = 3;

/// The file-system folder of `folder` (kDesktopFolder: the desktop, as the
/// host's desktop settings name it), always ending in the separator; the
/// empty Text when it cannot be determined or the code is unknown.
Text GetSpecialFolderPath(int folder);

/// The folder dialog, owned by the active window and modal for the program's
/// windows, titled `title`. The chosen folder's path without a trailing
/// separator (but "/" for the root), or the empty Text when the user cancels.
/// `show_files` also lists files in the dialog.
Text BrowseForFolder(const Text& title, bool show_files = false);

}  // namespace rt
