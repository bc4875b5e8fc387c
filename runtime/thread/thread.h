#pragma once
// The thread support library of the run time. The downloader runs on the
// window thread alone and starts no thread; the package names this library
// among its support libraries, so it is deployed and loaded with the others.

namespace rt {

/// The library's file name, "thread.rtl".
const char* ThreadLibraryName();

}  // namespace rt
