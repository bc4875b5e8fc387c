#include "downloader/program_state.h"

#include "runtime/kernel/package.h"

namespace vorpek {

// Constant-initialised: zero before any code of the package runs.
int BrowserLoginMode = 0;
int BrowserSucceeded = 0;
constinit Text BrowserTargetUrl;
int BrowserHasTargetUrl = 0;
rt::Window* BrowserWindowRef = nullptr;
constinit Text VerifiedPageHtml;
int ListModeActive = 0;

void PackageStartup() { rt::RegisterShutdownRoutine(PackageShutdown); }

void PackageShutdown() {
  BrowserTargetUrl.Release();
  VerifiedPageHtml.Release();
}

}  // namespace vorpek
