// Starts the window system in a process of its own and says how it went:
// "started" (status 0) or "refused" (status 3).
#include <cstdio>

#include "runtime/kernel/window_system.h"

int main(int argc, char** argv) {
  if (!rt::StartWindowSystem(argc, argv)) {
    std::puts("refused");
    return 3;
  }
  std::puts("started");
  return 0;
}
