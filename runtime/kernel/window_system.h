#pragma once
// Starting the window system for the process.

namespace rt {

/// Creates the process's application object over the host's window system,
/// with the system font and palette the windows use, unless one exists
/// already (a test may have made its own). Safe to call more than once.
/// Returns false, having said why on standard error, when no display is
/// named. A display named but not reachable is said so on standard error
/// too, and the process ends with -1 (EndProcess): Qt cannot go on then.
bool StartWindowSystem(int argc, char** argv);

}  // namespace rt
