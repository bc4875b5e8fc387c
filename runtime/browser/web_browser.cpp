/*
 * Carries the unit's calls over to its live widget, converting between Text and Qt strings on the
 * way. Navigate, getElementById and Caption look the widget up afresh on entry and do nothing or
 * give an empty result when there is none. A found element is a copy of its HTML, so get_outerHTML
 * needs no widget, and the user agent is set without one too.
 */
#include "runtime/browser/web_browser.h"


#include "runtime/browser/browser_control.h"
#include "runtime/browser/browser_profile.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

// As a signed number this is -2147024809, so it is both non-zero and negative.
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);

// The cast of a null widget gives null, so one null check in the callers covers both a missing
// widget and one of another type.
BrowserControl* ControlOf(const Unit& unit) {
  return dynamic_cast<BrowserControl*>(LiveWidget(unit));
}

}  // namespace

WebBrowser::WebBrowser(Window& window, const char* name, UnitDesign design)
    : Unit(window, UnitKind::kWebBrowser, name, std::move(design)) {}

void WebBrowser::Navigate(const Text& address) {
  BrowserControl* control = ControlOf(*this);
  if (!control || address.empty()) return;
  control->Navigate(QUrl::fromUserInput(ToQString(address)));
}

bool WebBrowser::getElementById(const Text& id, WebElement& element) {
  // Emptied before any early return, so a failed lookup cannot leave the element of an earlier
  // one.
  element.Release();
  BrowserControl* control = ControlOf(*this);
  if (!control) return false;
  std::optional<QString> html = control->ElementOuterHtml(ToQString(id));
  if (!html) return false;
  element.has_element_ = true;
  element.outer_html_ = TextFromQString(*html);
  return true;
}

Text WebBrowser::get_outerHTML(const WebElement& element) const {
  return element.has_element_ ? element.outer_html_ : Text();
}

Text WebBrowser::Caption() const {
  BrowserControl* control = ControlOf(*this);
  if (!control || control->url().isEmpty()) return Text();
  return TextFromQString(control->title());
}

std::int32_t UrlMkSetSessionOption(std::uint32_t option, const void* buffer, std::uint32_t length,
                                   std::uint32_t) {
  if (option != URLMON_OPTION_USERAGENT || !buffer || length == 0) return kInvalidArgument;
  // The length alone bounds the bytes; no closing zero is needed.
  const Text user_agent =
      Text::FromBytes(std::string_view(static_cast<const char*>(buffer), length));
  SetBrowserUserAgent(ToQString(user_agent));
  return 0;
}

}  // namespace rt
