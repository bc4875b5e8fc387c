// The calls of a package routine by key, and the kernel's entries for the
// launcher (package.h).
#include <cstdio>
#include <string>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/loader.h"
#include "runtime/kernel/package.h"
#include "runtime/kernel/window_system.h"
#include "runtime/kernel/windows.h"

namespace rt {

void CallPackageRoutine(const char* key) {
  RoutineSearch search = FindPackageRoutine(key ? key : "");
  if (search.routine) {
    search.routine();
    return;
  }
  Text message = "找不到子程序 "_t + Text::FromBytes(key ? key : "") + "。\n"_t + search.failure;
  // Also on standard error, where no one can see the box or it cannot show.
  std::string line = TextToUtf8(message) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  ShowMessage(message, MessageButtons::kOk, "错误"_t);
  EndProcess(-1);
}

}  // namespace rt

extern "C" {

void rt_kernel_start(int argc, char** argv) {
  if (!rt::StartWindowSystem(argc, argv)) rt::EndProcess(-1);
}

void rt_register_shutdown_routine(void (*routine)()) { rt::RegisterShutdownRoutine(routine); }

void rt_call_package_routine(const char* key) { rt::CallPackageRoutine(key); }

void rt_run_message_loop() { rt::RunMessageLoop(); }

void rt_end_process(int exit_code) { rt::EndProcess(exit_code); }
}
