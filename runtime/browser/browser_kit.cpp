#include "runtime/browser/browser_kit.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/browser/browser_control.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

// Qt WebEngine refuses to start as root unless its sandbox is off; users
// are not root, so the sandbox stays on for them.
[[maybe_unused]] const bool kSandboxSettled = [] {
  if (geteuid() != 0) return true;
  std::string flags;
  if (const char* existing = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) flags = existing;
  if (flags.find("--no-sandbox") == std::string::npos) {
    flags += flags.empty() ? "--no-sandbox" : " --no-sandbox";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  }
  return true;
}();

QWidget* CreateBrowserControl(Unit& unit, QWidget* parent) {
  auto* browser = dynamic_cast<WebBrowser*>(&unit);
  if (!browser) return nullptr;
  return new BrowserControl(*browser, parent);
}

// The kernel creates every web browser unit through the kit once it is loaded.
[[maybe_unused]] const bool kFactoryRegistered = [] {
  RegisterUnitWidgetFactory(UnitKind::kWebBrowser, CreateBrowserControl);
  return true;
}();

}  // namespace

const char* BrowserKitLibraryName() { return "WebBrowserKit.rtl"; }

}  // namespace rt
