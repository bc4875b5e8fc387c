// Ends the process through the kernel, for the tests of what happens at the
// end of a process. "end CODE" ends with CODE; "call KEY" calls the routine
// under KEY. Both after registering two shutdown routines that print their
// names. Standard error goes to standard output, where the test reads it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/kernel/package.h"

namespace {

void FirstShutdown() { std::fputs("launcher\n", stdout); }
void SecondShutdown() { std::fputs("package\n", stdout); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  dup2(STDOUT_FILENO, STDERR_FILENO);
  rt_register_shutdown_routine(FirstShutdown);
  rt_register_shutdown_routine(SecondShutdown);
  std::string command = argv[1];
  if (command == "end") rt_end_process(std::atoi(argv[2]));
  if (command == "call") rt_call_package_routine(argv[2]);
  return 3;
}
