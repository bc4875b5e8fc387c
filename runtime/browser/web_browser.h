#pragma once
// The web browser control of the kit: a unit of a kernel window that shows
// web pages. Its control, created when its window loads, has no border of its
// own, is silent (no alert, confirm, prompt, certificate, authentication,
// file or download dialog of the engine: a certificate error is refused, an
// authentication cancelled, a download dropped), may take page data from the
// engine's cache (on disk under $XDG_CACHE_HOME/vantrelo), opens an address
// dropped on it, and is the only browser there is: a page asking for a new
// window has that page opened in the control itself. Its cookies are those of
// the shared cookie store (runtime/internet/cookie_store.h).

#include <cstdint>
#include <functional>

#include "runtime/kernel/text.h"
#include "runtime/kernel/windows.h"

namespace rt {

/// An element variable: empty, or the element that a lookup found, as it was
/// at that moment.
class WebElement {
 public:
  bool HasElement() const { return has_element_; }

  /// Empties the variable.
  void Release() {
    has_element_ = false;
    outer_html_.Release();
  }

 private:
  friend class WebBrowser;
  bool has_element_ = false;
  Text outer_html_;
};

/// The embedded web browser unit (UnitKind::kWebBrowser). Constructed as a
/// member of its window like the kernel's units. While its window is not
/// loaded, Navigate does nothing and the lookups find nothing.
class WebBrowser : public Unit {
 public:
  WebBrowser(Window& window, const char* name, UnitDesign design);

  /// Starts opening `address` and returns at once; the events follow while
  /// the message loop runs.
  void Navigate(const Text& address);

  /// Looks `id` up in the top-level document on display (frames are not
  /// searched) and puts the element, or no element, into `element`. True
  /// when an element was found. Waits (handling events, not the user's
  /// input) until the page has answered, at most a few seconds; a close of
  /// the window asked for meanwhile is carried out afterwards.
  bool getElementById(const Text& id, WebElement& element);

  /// The element and its content in HTML form, in the system code page;
  /// the empty Text when `element` holds no element.
  Text get_outerHTML(const WebElement& element) const;

  /// The title of the page on display (its address while it has none); the
  /// empty Text while nothing is on display.
  Text Caption() const;

  /// Before-navigate: raised before every navigation of the control, its
  /// frames' included, with the address, flags (0), the target frame's name
  /// (always ""), the address and length of the posted data
  /// (0, 0), the header text of the posted data (""), and a cancel flag
  /// (false on entry; true stops the navigation).
  std::function<void(const Text& address, int flags, const Text& target_frame_name,
                     std::intptr_t post_data, int post_data_length, const Text& headers,
                     bool& cancel)>
      即将跳转;

  /// Document ready: raised when the page on display has finished loading
  /// (an error page included), with its address. Never raised while a
  /// handler of the control runs: a page that finishes meanwhile is
  /// announced after it.
  std::function<void(const Text& address)> 已就绪;
};

/// URLMON_OPTION_USERAGENT of UrlMkSetSessionOption.
inline constexpr std::uint32_t URLMON_OPTION_USERAGENT = 0x10000001;

/// URLMON_OPTION_USERAGENT: the `length` bytes at `buffer` (system code
/// page) become the user agent of every request the embedded browser makes
/// afterwards in this process, in every window; 0 then. Any other option,
/// a null buffer or a length of 0 is refused with a non-zero result and
/// changes nothing. `reserved` is not looked at.
std::int32_t UrlMkSetSessionOption(std::uint32_t option, const void* buffer, std::uint32_t length,
                                   std::uint32_t reserved);

}  // namespace rt
