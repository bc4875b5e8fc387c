// Starts a command and prints the milliseconds from just before its start
// to the mapping of its first top-level window on the display named by
// DISPLAY; then ends the command. Exit status 1 when no window came within
// the time limit.
//
//   map_timer <limit-seconds> <command> [arguments...]
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for a MapNotify of a window that is not override-redirect (menus,
// tooltips and the like are); false when `limit` passes first.
bool WaitForTopLevelMap(Display* display, Clock::time_point start, double limit_milliseconds) {
  const int connection = ConnectionNumber(display);
  while (MillisecondsSince(start) < limit_milliseconds) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return true;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(connection, &readable);
    timeval wait = {0, 5000};
    select(connection + 1, &readable, nullptr, nullptr, &wait);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: map_timer <limit-seconds> <command> [arguments...]\n", stderr);
    return 2;
  }
  const double limit_milliseconds = std::atof(argv[1]) * 1000.0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("map_timer: cannot open the display\n", stderr);
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(argv[2], argv + 2);
    std::perror("map_timer: exec");
    _exit(127);
  }
  const bool mapped = WaitForTopLevelMap(display, start, limit_milliseconds);
  const double elapsed = MillisecondsSince(start);
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (!mapped) {
    std::fputs("map_timer: no window was mapped in time\n", stderr);
    return 1;
  }
  std::printf("%.1f\n", elapsed);
  return 0;
}
