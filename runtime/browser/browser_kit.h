#pragma once
// The web browser kit: the embedded browser control over Qt WebEngine.

namespace rt {

/// The library's file name, "WebBrowserKit.rtl".
const char* BrowserKitLibraryName();

}  // namespace rt
