#include "launcher/launcher.h"

#include <unistd.h>

#include <string>

#include "launcher/deployment.h"
#include "launcher/embedded_files.h"
#include "runtime/kernel/codec.h"
#include "runtime/kernel/files.h"

namespace launcher {
namespace {

// The launcher holds nothing to release; its routine keeps the order in
// which the modules end.
void LauncherShutdown() {}

}  // namespace

void EnterRunDirectory() {
  std::string folder = rt::HostPath(rt::RunDirectory());
  // Every path that follows is built from the executable's own, so a failed
  // change of folder harms nothing and goes unreported.
  [[maybe_unused]] int result = chdir(folder.empty() ? "/" : folder.c_str());
}

void DeployAndRunPackage(const ProcessArguments& arguments, KernelEntries& kernel) {
  const rt::Text& run_directory = rt::RunDirectory();
  DeployEmbeddedFiles(run_directory, EmbeddedFileTable());
  kernel = LoadKernel(run_directory);
  kernel.start(arguments.count, arguments.values);
  kernel.register_shutdown_routine(LauncherShutdown);
  kernel.call_package_routine(kEntryRoutineKey);
}

int LauncherMain(const ProcessArguments& arguments, KernelEntries& kernel) {
  DeployAndRunPackage(arguments, kernel);
  return 0;
}

}  // namespace launcher
