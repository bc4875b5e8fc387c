#include "runtime/browser/browser_kit.h"

#include <unistd.h>

#include <QLoggingCategory>
#include <QQuickWindow>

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

// The engine draws its pages with Qt Quick's software scene graph: it then
// needs no OpenGL context shared from the application's start, which would
// slow the start of every run, whether the browser opens or not. Set before
// any Quick scene exists (the library loads before any window is shown).
[[maybe_unused]] const bool kSoftwareSceneGraph = [] {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // The engine reports its graphics set-up on every start as information;
  // QT_LOGGING_RULES still shows it when asked for.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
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
