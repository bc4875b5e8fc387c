// A process of its own for the HTTP read's memory: reads the one address
// given with the HTTP read and prints the body's size and how far the
// process's peak resident memory grew meanwhile, in KiB.
#include <sys/resource.h>

#include <cstdio>

#include "runtime/internet/internet.h"

namespace {

long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ADDRESS\n", argv[0]);
    return 2;
  }
  long before = PeakResidentKib();
  rt::Bytes body = rt::GetHttpFile(rt::Text::FromBytes(argv[1]));
  std::printf("%zu %ld\n", body.size(), PeakResidentKib() - before);
  return 0;
}
