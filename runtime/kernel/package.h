#pragma once
// Packages and the routine registry. A package file is an ELF shared object
// for this machine, larger than 88 bytes, that holds a package descriptor in
// its section ".rtpackage" under the exported symbol rt_package_descriptor.
// The descriptor names the support libraries the package needs (file names
// without extension), its exported routines and its start-up routine. The
// loader loads each support library, from the four places in order, before
// the package, so the dynamic linker finds them loaded already.

#include "runtime/kernel/text.h"

namespace rt {

using Routine = void (*)();

inline constexpr int kMaximumSupportLibraries = 8;
inline constexpr int kMaximumExports = 8;
inline constexpr int kSupportLibraryNameSize = 32;
inline constexpr int kExportNameSize = 64;
inline constexpr char kPackageMagic[16] = "RTPACKAGE/1";

struct PackageExport {
  char name[kExportNameSize];  // zero-ended; an empty name ends the table
  Routine routine;
};

/// The descriptor that a package file holds. Only character arrays precede
/// the first pointer, so the loader reads magic and support libraries from
/// the file itself before it loads anything.
struct PackageDescriptor {
  /// kPackageMagic, zero-padded.
  char magic[16];
  /// File names without extension, each zero-ended; an empty name ends them.
  char support_libraries[kMaximumSupportLibraries][kSupportLibraryNameSize];
  /// Registered under the package name, "." and the exported name.
  PackageExport exports[kMaximumExports];
  /// Runs once, after the exports are registered; may be nullptr.
  Routine startup;
};

/// Defines a package's descriptor: RT_PACKAGE_DESCRIPTOR = { ... };
#define RT_PACKAGE_DESCRIPTOR                                                    \
  extern "C" __attribute__((visibility("default"), used, section(".rtpackage"))) \
  const ::rt::PackageDescriptor rt_package_descriptor

/// Registers a routine that runs once at the end of the process, after the
/// routines registered before it.
void RegisterShutdownRoutine(Routine routine);

/// Runs every registered shutdown routine once, in registration order, then
/// ends the process with `exit_code` (-1 is status 255).
[[noreturn]] void EndProcess(int exit_code);

/// Calls the routine registered under `key` ("PACKAGE.ExportedName", compared
/// byte for byte), loading the package named before the key's first "." when
/// no package of that name (ASCII case ignored) is loaded: "NAME.pkg" from the
/// run directory, else from the kernel folder, the file name matched with
/// ASCII case ignored (loader.h). When the routine cannot be found, writes the
/// reason to standard error, shows it in the run time's error message box
/// (caption "错误") and ends the process with -1.
void CallPackageRoutine(const char* key);

/// The folder kernel.rtk was loaded from, ending in the separator, with
/// links resolved. The same on every call.
Text KernelFolder();

}  // namespace rt

// The launcher's entries into the kernel, found with dlsym by these names.
extern "C" {
/// Prepares the run time for the process (the window system among it); ends
/// the process with -1 when no display can be reached.
void rt_kernel_start(int argc, char** argv);
/// RegisterShutdownRoutine.
void rt_register_shutdown_routine(void (*routine)());
/// CallPackageRoutine.
void rt_call_package_routine(const char* key);
/// RunMessageLoop (windows.h): returns at once when no window is loaded.
void rt_run_message_loop();
/// EndProcess.
[[noreturn]] void rt_end_process(int exit_code);
}
