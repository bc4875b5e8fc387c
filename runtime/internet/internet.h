#pragma once
// The internet support library: the HTTP read, the WinINet stand-in that the
// web request routine calls, and the process's shared cookie store. All on
// libcurl.

namespace rt {

/// The library's file name, "internet.rtl".
const char* InternetLibraryName();

}  // namespace rt
