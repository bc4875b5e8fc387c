// The engine module's export: its operations for the kit, and its set-up,
// which runs when the kit loads it (after the application object, before any
// page exists).
#include <QLoggingCategory>
#include <QQuickWindow>

#include "runtime/browser/browser_engine.h"
#include "runtime/browser/engine/browser_control.h"
#include "runtime/browser/engine/browser_profile.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

// Pages are drawn with Qt Quick's software scene graph, which needs no
// OpenGL context shared from the application's start: making one costs
// every start tens of milliseconds under X, whether a browser opens or not.
[[maybe_unused]] const bool kSoftwareSceneGraph = [] {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // The engine reports its graphics set-up on every start as information;
  // QT_LOGGING_RULES still shows it to whoever asks.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  return true;
}();

BrowserControl* ControlOf(QWidget* control) { return dynamic_cast<BrowserControl*>(control); }

QWidget* CreateControl(WebBrowser& unit, QWidget* parent) {
  return new BrowserControl(unit, parent);
}

void Navigate(QWidget* control, const Text& address) {
  if (BrowserControl* browser = ControlOf(control)) {
    browser->Navigate(QUrl::fromUserInput(ToQString(address)));
  }
}

bool ElementOuterHtml(QWidget* control, const Text& id, Text& html) {
  BrowserControl* browser = ControlOf(control);
  if (!browser) return false;
  std::optional<QString> found = browser->ElementOuterHtml(ToQString(id));
  if (!found) return false;
  html = TextFromQString(*found);
  return true;
}

Text Caption(QWidget* control) {
  BrowserControl* browser = ControlOf(control);
  if (!browser || browser->url().isEmpty()) return Text();
  return TextFromQString(browser->title());
}

void SetUserAgent(const Text& user_agent) { SetBrowserUserAgent(ToQString(user_agent)); }

const BrowserEngine kEngine = {
    .create_control = CreateControl,
    .navigate = Navigate,
    .element_outer_html = ElementOuterHtml,
    .caption = Caption,
    .set_user_agent = SetUserAgent,
};

}  // namespace
}  // namespace rt

extern "C" __attribute__((visibility("default"))) const rt::BrowserEngine* rt_browser_engine() {
  return &rt::kEngine;
}
