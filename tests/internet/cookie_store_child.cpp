// A process of its own for the cookie store tests: reads each address given
// with the HTTP read, prints each body's size on a line, and ends, so that
// the test sees what the store leaves behind.
#include <cstdio>
#include <cstring>

#include "runtime/internet/internet.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "fetch") != 0) {
    std::fprintf(stderr, "usage: %s fetch ADDRESS...\n", argv[0]);
    return 2;
  }
  for (int index = 2; index < argc; ++index) {
    rt::Bytes body = rt::GetHttpFile(rt::Text::FromBytes(argv[index]));
    std::printf("%zu\n", body.size());
  }
  return 0;
}
