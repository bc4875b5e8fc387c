// Loads the browser kit as the program does and prints the engine's flags
// as the kit left them ("<unset>" when none). With the argument "nobody" it
// first becomes the user nobody, as a run by an ordinary user is.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "nobody") == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
  }
  if (!dlopen(BROWSER_KIT_PATH, RTLD_NOW | RTLD_GLOBAL)) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::printf("%s", flags ? flags : "<unset>");
  return 0;
}
