// vantrelo: lays out its six files beside itself and runs the downloader
// package in them.
#include "launcher/launcher.h"

int main(int argc, char** argv) {
  launcher::EnterRunDirectory();
  launcher::KernelEntries kernel;
  launcher::LauncherMain({argc, argv}, kernel);
  kernel.run_message_loop();
  kernel.end_process(0);
  return 0;
}
