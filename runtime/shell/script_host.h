#pragma once
// The script host's shell object, the one automation class the shell library
// serves: its CreateShortcut gives an internet shortcut object whose Save
// writes the ".url" file.
//
// Shell object members: CreateShortcut(path) -> shortcut object; the path
// (UTF-8) must end in ".url", ASCII case ignored, else DISP_E_EXCEPTION and no
// object. Shortcut object members: TargetPath, IconLocation, Hotkey (strings)
// and WindowStyle (integer), written; Save(), which writes
//   "[InternetShortcut]" CR LF "URL=" target CR LF ["IconFile=" icon CR LF]
// to the path (creating or truncating it; E_FAIL when it cannot be written),
// the icon line only when the icon is not empty. The target and the icon are
// written up to their first CR or LF, so neither can add a line. WindowStyle
// and Hotkey are kept but have no line in the file. A value of the wrong kind
// gives DISP_E_TYPEMISMATCH and changes nothing.

#include <string_view>

namespace rt {

/// The class id of the script host's shell object.
inline constexpr std::string_view kScriptHostShellClassId =
    "{F935DC22-1CF0-11d0-ADB9-00C04FD58A0B}";

/// Enters the shell object in the class table. Runs when the library loads;
/// call it again to undo an UnregisterClass.
void RegisterScriptHostShell();

}  // namespace rt
