// Loads the browser kit as the program does and prints the engine's flags
// as the kit left them ("<unset>" when none). With the argument "nobody" it
// first becomes the user nobody, as a run by an ordinary user is: real and
// effective user and group nobody. Only its file-system user stays root, so
// that the kit is read wherever the build lies, in a folder private to root
// too; what the kit decides on is the user the process runs as.
#include <dlfcn.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "nobody") == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setresuid(kNobody, kNobody, 0) != 0) return 3;
    // The saved user root lets the file-system user go back to root; a call
    // with an invalid id changes nothing and tells the one in force.
    setfsuid(0);
    if (setfsuid(static_cast<uid_t>(-1)) != 0 || geteuid() != kNobody || getuid() != kNobody) {
      return 3;
    }
  }
  if (!dlopen(BROWSER_KIT_PATH, RTLD_NOW | RTLD_GLOBAL)) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::printf("%s", flags ? flags : "<unset>");
  return 0;
}
