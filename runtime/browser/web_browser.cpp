#include "runtime/browser/web_browser.h"

#include "runtime/browser/browser_engine.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);

// Kept for an engine that loads later.
Text stored_user_agent;

}  // namespace

WebBrowser::WebBrowser(Window& window, const char* name, UnitDesign design)
    : Unit(window, UnitKind::kWebBrowser, name, std::move(design)) {}

// A live control exists only once the engine has made it, so the engine is
// loaded whenever there is something to act on.

void WebBrowser::Navigate(const Text& address) {
  const BrowserEngine* engine = LoadedBrowserEngine();
  QWidget* control = LiveWidget(*this);
  if (!engine || !control || address.empty()) return;
  engine->navigate(control, address);
}

bool WebBrowser::getElementById(const Text& id, WebElement& element) {
  element.Release();
  const BrowserEngine* engine = LoadedBrowserEngine();
  QWidget* control = LiveWidget(*this);
  if (!engine || !control) return false;
  Text html;
  if (!engine->element_outer_html(control, id, html)) return false;
  element.has_element_ = true;
  element.outer_html_ = std::move(html);
  return true;
}

Text WebBrowser::get_outerHTML(const WebElement& element) const {
  return element.has_element_ ? element.outer_html_ : Text();
}

Text WebBrowser::Caption() const {
  const BrowserEngine* engine = LoadedBrowserEngine();
  QWidget* control = LiveWidget(*this);
  if (!engine || !control) return Text();
  return engine->caption(control);
}

const Text& StoredUserAgent() { return stored_user_agent; }

std::int32_t UrlMkSetSessionOption(std::uint32_t option, const void* buffer, std::uint32_t length,
                                   std::uint32_t) {
  if (option != URLMON_OPTION_USERAGENT || !buffer || length == 0) return kInvalidArgument;
  stored_user_agent = Text::FromBytes(std::string_view(static_cast<const char*>(buffer), length));
  if (const BrowserEngine* engine = LoadedBrowserEngine())
    engine->set_user_agent(stored_user_agent);
  return 0;
}

}  // namespace rt
