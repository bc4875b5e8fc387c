#pragma once
// Internal to internet.rtl: the process's one shared cookie store, a curl
// share handle for cookies that every transfer using the store is attached
// to, kept in the cookie file (cookie_file.h). Loaded from the file on first
// use: a file that cannot be read counts as empty, damaged lines of it are
// passed over, and the file stays as it is until a cookie arrives. Whenever
// cookies arrive, what this process changed in its persistent cookies (set,
// replaced or removed) is merged into the file as it is then, so cookies
// that other processes wrote meanwhile stay; session cookies never reach
// it, so they end with the process. When the file cannot be locked or
// written, the cookies stay in memory and the change is merged on the next
// write. Safe to use from several threads.

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/internet/transfer.h"

namespace rt::internet {

class CookieJar {
 public:
  /// The store, loaded on the first call.
  static CookieJar& Shared();

  /// Lets `handle`'s transfers send and receive the store's cookies.
  void Attach(CURL* handle);
  /// To be called after a transfer on an attached handle that received
  /// Set-Cookie lines: writes the persistent cookies to the file.
  void CookiesArrived();

  /// Every cookie, as cookie lines of the file format; expired ones left out.
  std::vector<std::string> Lines();
  /// Puts one cookie line (the file format) into the store and writes the
  /// file. A line whose expiry has passed removes the cookie it names.
  void Add(const std::string& line);

  /// The file the store is kept in ("" when there is none).
  const std::string& path() const { return path_; }

  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

 private:
  CookieJar();
  std::vector<std::string> LinesLocked();
  // The persistent cookies in memory, by identity.
  std::map<std::string, std::string> PersistentLocked();
  void SaveLocked();

  static void Lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* jar);
  static void Unlock(CURL* handle, curl_lock_data data, void* jar);

  CURLSH* share_ = nullptr;
  EasyHandle handle_;  // reads and feeds the store
  std::mutex mutex_;   // guards handle_ and the file
  std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks_;
  std::string path_;
  // The persistent cookies as this process last read or wrote the file: what
  // differs from them now is what it has changed.
  std::map<std::string, std::string> synced_;
};

}  // namespace rt::internet
