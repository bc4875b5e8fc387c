#pragma once
// The launcher's start-up: deploy the six files, then run the package's
// entry routine through the kernel.

#include "launcher/kernel_library.h"

namespace launcher {

/// The key of the package's entry routine: the package name, ".", and the
/// routine's exported name, compared byte for byte by the kernel.
inline constexpr char kEntryRoutineKey[] = "VORPEK.Vantrelo@7C173EC02D59443B425D8043F2DEA8BF";

/// The process's arguments, which the kernel hands to the window system.
struct ProcessArguments {
  int count = 0;
  char** values = nullptr;
};

/// Makes the run directory (the executable's folder) the current directory.
void EnterRunDirectory();

/// Deploys the embedded file table into the run directory, loads and starts
/// the kernel from there (left in `kernel`), registers the launcher's
/// shutdown routine and calls the entry routine by kEntryRoutineKey. Returns
/// when the routine has returned; when it cannot be found the kernel ends
/// the process with -1.
void DeployAndRunPackage(const ProcessArguments& arguments, KernelEntries& kernel);

/// Runs DeployAndRunPackage and returns 0.
int LauncherMain(const ProcessArguments& arguments, KernelEntries& kernel);

}  // namespace launcher
