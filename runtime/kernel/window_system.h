#pragma once
// Starting the window system for the process.

namespace rt {

/// Creates the process's application object over the host's window system,
/// with the system font and palette the windows use, unless one exists
/// already (a test may have made its own). Safe to call more than once.
/// Returns false, having said why on standard error, when no display can be
/// reached.
bool StartWindowSystem(int argc, char** argv);

}  // namespace rt
