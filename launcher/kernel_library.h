#pragma once
// The kernel library loaded by path, and the entries the launcher calls in
// it.

#include "runtime/kernel/text.h"

namespace launcher {

/// The kernel's entries (runtime/kernel/package.h), found by name.
struct KernelEntries {
  void (*start)(int argc, char** argv) = nullptr;
  void (*register_shutdown_routine)(void (*routine)()) = nullptr;
  void (*call_package_routine)(const char* key) = nullptr;
  void (*run_message_loop)() = nullptr;
  void (*end_process)(int exit_code) = nullptr;  // does not return
};

/// Loads "kernel.rtk" from `run_directory` for the rest of the process and
/// finds its entries. When it is missing (the folder could not be written),
/// cannot load or lacks an entry, says so on standard error (with dlerror()'s
/// text where the load failed) and exits with status 255.
KernelEntries LoadKernel(const rt::Text& run_directory);

}  // namespace launcher
