// The shutdown routines and the end of the process (package.h).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/kernel/package.h"

namespace rt {
namespace {

struct ShutdownRoutines {
  std::vector<Routine> routines;
  std::size_t next = 0;
};

// Never destroyed: the routines run from inside exit's own sequence.
ShutdownRoutines& TheShutdownRoutines() {
  static ShutdownRoutines* routines = new ShutdownRoutines;
  return *routines;
}

}  // namespace

void RegisterShutdownRoutine(Routine routine) {
  if (routine) TheShutdownRoutines().routines.push_back(routine);
}

void EndProcess(int exit_code) {
  ShutdownRoutines& shutdown = TheShutdownRoutines();
  // Advancing before each call keeps every routine to one run, even when a
  // routine itself ends the process.
  while (shutdown.next < shutdown.routines.size()) {
    Routine routine = shutdown.routines[shutdown.next++];
    routine();
  }
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace rt
