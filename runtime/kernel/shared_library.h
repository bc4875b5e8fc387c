#pragma once
// A dynamic library handle owned by RAII, keeping dlerror()'s text when a
// load fails.

#include <string>

namespace rt {

/// One reference to a loaded shared object; dlclose when the object ends,
/// unless it is kept for the process.
class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// dlopen of `host_path` with `flags`; on failure not loaded, and error()
  /// holds dlerror()'s text.
  static SharedLibrary Open(const std::string& host_path, int flags);

  /// The object already loaded under the shared object name `soname`
  /// (RTLD_NOLOAD, made global); not loaded when there is none.
  static SharedLibrary FindLoaded(const std::string& soname);

  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  /// The address of `symbol` in the library and what it loaded; nullptr
  /// when it has none or is not loaded.
  void* FindSymbol(const char* symbol) const;

  /// Leaves the library loaded until the process ends; the object no longer
  /// holds it.
  void KeepForProcess() { handle_ = nullptr; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace rt
