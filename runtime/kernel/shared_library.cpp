/*
 * Wraps dlopen handles so that a SharedLibrary owns at most one reference, which its destructor
 * gives back. Open and FindLoaded produce the objects, and a move passes the handle on and leaves
 * the source without one.
 */
#include "runtime/kernel/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace rt {

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  // Without this test a self-assignment would close the handle and then go on holding it.
  if (this == &other) return *this;
  if (handle_) dlclose(handle_);
  handle_ = std::exchange(other.handle_, nullptr);
  error_ = std::move(other.error_);
  return *this;
}

SharedLibrary SharedLibrary::Open(const std::string& host_path, int flags) {
  SharedLibrary library;
  library.handle_ = dlopen(host_path.c_str(), flags);
  if (library.handle_) return library;
  // Reading dlerror also clears it, so it is called once and its text copied.
  const char* error = dlerror();
  library.error_ = error ? error : "dlopen failed";
  return library;
}

SharedLibrary SharedLibrary::FindLoaded(const std::string& soname) {
  SharedLibrary library;
  // RTLD_NOLOAD still adds a reference when it finds the object, which the destructor's dlclose
  // balances.
  library.handle_ = dlopen(soname.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
  // A miss sets the error state, which must not reach the next dlerror().
  if (!library.handle_) dlerror();
  return library;
}

void* SharedLibrary::FindSymbol(const char* symbol) const {
  if (!handle_) return nullptr;
  return dlsym(handle_, symbol);
}

}  // namespace rt
