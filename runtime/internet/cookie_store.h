#pragma once
// The process's shared cookie store, as the embedded browser syncs with it.
// One store for the process: the HTTP read, the internet functions without
// INTERNET_FLAG_NO_COOKIES and the browser all use it. It is kept per user
// in $XDG_DATA_HOME/vantrelo/cookies.txt (default ~/.local/share/vantrelo/
// cookies.txt), Netscape format, mode 0600 in a folder made with mode 0700:
// persistent cookies outlive the run, session cookies end with the process.
// A file that cannot be read counts as empty, lines of it that are not
// cookies are passed over, and the file is left as it is until a cookie
// arrives. Several processes may keep cookies in the file at once: each
// merges only its own changes into it, so none loses another's cookies and a
// cookie one removed stays removed. When the file cannot be locked or
// written (a read-only folder), the cookies stay in memory for the process
// and the file as it is. A browser syncs by taking every cookie out
// (SharedCookies) and putting each of its own in, or out, as it is set or
// removed (StoreSharedCookie).

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

/// One cookie of the store. A cookie is known by its domain (letter case
/// ignored), `include_subdomains`, path and name together.
struct CookieRecord {
  /// The host it belongs to, never with a leading "."; with
  /// `include_subdomains` it is also sent to every host below.
  std::string domain;
  bool include_subdomains = false;
  /// The path it is sent below; "" stands for "/".
  std::string path = "/";
  /// Sent over https only.
  bool secure = false;
  /// Not for scripts of a page.
  bool http_only = false;
  /// Seconds since 1970 at which it ends; 0 for a session cookie.
  std::int64_t expires = 0;
  std::string name;
  std::string value;

  friend bool operator==(const CookieRecord&, const CookieRecord&) = default;
};

/// Every cookie of the store, session cookies included, expired ones not, in
/// the store's order: what the HTTP read and the internet functions would
/// send, wherever it came from. Any thread may call it.
std::vector<CookieRecord> SharedCookies();

/// Puts `cookie` into the store, replacing the one it is known by (see
/// CookieRecord), so that the next request sends it; an `expires` in the past
/// (below 0, or from 1 up to now) removes that cookie instead. Leading "."s
/// of the domain (the form a browser shows for a domain cookie) are dropped.
/// Persistent cookies reach the file at once. False, storing nothing, when
/// the domain (without its "."s) or the name is empty or a field holds a
/// tab, CR, LF or zero byte. Any thread may call it.
bool StoreSharedCookie(const CookieRecord& cookie);

/// The file the store is kept in; "" when the user has no home folder (the
/// store then lives only in memory).
std::string SharedCookieFilePath();

}  // namespace rt
