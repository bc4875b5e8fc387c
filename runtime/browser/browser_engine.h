#pragma once
// Between the kit and its engine: the part over Qt WebEngine, a module of its
// own that the kit carries inside its file and loads when the first browser
// control is made, so that a run that never opens a browser never pays for
// loading the engine. Run-time libraries only.

#include <QWidget>

#include "runtime/browser/web_browser.h"
#include "runtime/kernel/text.h"

namespace rt {

/// The engine's operations on its controls. A `control` that the engine did
/// not make (a placeholder) is left alone: nothing happens, nothing is found.
struct BrowserEngine {
  /// The live control of `unit` under `parent`.
  QWidget* (*create_control)(WebBrowser& unit, QWidget* parent);
  /// WebBrowser::Navigate on a non-empty address.
  void (*navigate)(QWidget* control, const Text& address);
  /// The outer HTML of the element with `id` of the top-level document into
  /// `html`; false when there is none (see WebBrowser::getElementById).
  bool (*element_outer_html)(QWidget* control, const Text& id, Text& html);
  /// WebBrowser::Caption.
  Text (*caption)(QWidget* control);
  /// The user agent of every later request, for every control.
  void (*set_user_agent)(const Text& user_agent);
};

/// The name under which the engine module exports its operations.
inline constexpr char kBrowserEngineSymbol[] = "rt_browser_engine";

/// The engine, loaded on first use; nullptr when it cannot be loaded (said
/// once on standard error). REQUIRES: the application object exists.
const BrowserEngine* TheBrowserEngine();

/// The engine if it is loaded already, else nullptr; never loads it.
const BrowserEngine* LoadedBrowserEngine();

/// The user agent UrlMkSetSessionOption accepted last; empty before. A
/// newly loaded engine starts with it.
const Text& StoredUserAgent();

}  // namespace rt
