#include "launcher/kernel_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/files.h"

namespace launcher {
namespace {

constexpr char kKernelFileName[] = "/kernel.rtk";
constexpr int kFailureStatus = 255;

[[noreturn]] void FailToLoad(const std::string& what) {
  const char* error = dlerror();
  std::fprintf(stderr, "vantrelo: %s: %s\n", what.c_str(), error ? error : "unknown error");
  std::exit(kFailureStatus);
}

template <typename Entry>
void FindEntry(void* kernel, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(dlsym(kernel, name));
  if (!entry) FailToLoad(std::string("the kernel has no entry ") + name);
}

}  // namespace

KernelEntries LoadKernel(const rt::Text& run_directory) {
  const std::string folder = rt::HostPath(run_directory);
  const std::string path = folder + kKernelFileName;
  // Deployment has just written every missing file, so a kernel still missing
  // means that the folder refused it; dlerror() alone would not say why.
  if (!rt::EntryExists(run_directory + rt::TextFromUtf8(kKernelFileName))) {
    std::fprintf(stderr,
                 "vantrelo: the run time's kernel %s is missing: it could not be written to %s\n",
                 path.c_str(), folder.empty() ? "/" : folder.c_str());
    std::exit(kFailureStatus);
  }
  // Global, so the support libraries and the package find the kernel's
  // symbols; never closed, as the kernel ends the process.
  void* kernel = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!kernel) FailToLoad("cannot load the run time's kernel " + path);
  KernelEntries entries;
  FindEntry(kernel, "rt_kernel_start", entries.start);
  FindEntry(kernel, "rt_register_shutdown_routine", entries.register_shutdown_routine);
  FindEntry(kernel, "rt_call_package_routine", entries.call_package_routine);
  FindEntry(kernel, "rt_run_message_loop", entries.run_message_loop);
  FindEntry(kernel, "rt_end_process", entries.end_process);
  return entries;
}

}  // namespace launcher
