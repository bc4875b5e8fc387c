#pragma once
// Internal to internet.rtl: the shared store's file, in the Netscape cookie
// format (one cookie a line, seven fields parted by tabs: domain, subdomains
// TRUE/FALSE, path, secure TRUE/FALSE, expiry in seconds since 1970 with 0
// for a session cookie, name, value; "#HttpOnly_" before the domain marks an
// HTTP-only cookie; other lines beginning with "#" and blank lines are
// ignored). Several processes share the file: each writes it through
// UpdateCookieFile, which merges under a lock, so none loses another's
// cookies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::internet {

/// $XDG_DATA_HOME/vantrelo/cookies.txt; with XDG_DATA_HOME unset, empty or
/// not absolute, $HOME/.local/share/vantrelo/cookies.txt (HOME unset: the
/// user's home from the password database); "" when no home is known.
std::string CookieFilePath();

/// Marks an HTTP-only cookie in front of the domain field.
inline constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

/// The tab-parted fields of `line` after any kHttpOnlyPrefix (seven for a
/// cookie line); `http_only`, when given, tells whether the prefix stood.
std::vector<std::string_view> CookieLineFields(std::string_view line, bool* http_only = nullptr);

/// True when `line` is a cookie line of the format.
bool IsCookieLine(std::string_view line);

/// What a cookie line is known by: its domain (letter case and leading "."
/// ignored), the subdomains field, the path and the name. Two cookie lines
/// of one identity are two versions of one cookie.
std::string CookieIdentity(std::string_view line);

/// The expiry field of a cookie line; 0 for a session cookie (and for a
/// line without the field).
long long CookieExpiry(std::string_view line);

/// The cookie lines of the file at `path`, in order: none for a missing file;
/// nullopt when the file cannot be read. Lines that are not cookie lines (a
/// zero byte spoils only its own line) are skipped like comments, so one
/// damaged line never costs the others.
std::optional<std::vector<std::string>> ReadCookieFile(const std::string& path);

/// Replaces the file at `path` with a header comment and `lines`, at once
/// (a new file, flushed to disk, renamed over the old), mode 0600; makes
/// missing folders with mode 0700. False when that fails; the old file is
/// then unchanged.
bool WriteCookieFile(const std::string& path, const std::vector<std::string>& lines);

/// What one process changed in its cookies since it last read or wrote them.
struct CookieChanges {
  /// Cookie lines that replace the line of their identity, or are added.
  std::vector<std::string> stored;
  /// Cookie lines whose identity goes out of the file.
  std::vector<std::string> removed;

  bool empty() const { return stored.empty() && removed.empty(); }
};

/// Merges `changes` into the file at `path` as it is now: holding an
/// advisory lock (flock) on `path` + ".lock", which every writer takes and
/// which stays in place, it reads the file afresh (one that cannot be read
/// counts as empty), keeps its persistent cookie lines that have not expired
/// at `now` (seconds since 1970), in order, applies `changes` (new lines
/// after the old ones) and writes the result with WriteCookieFile. Waits
/// while another process holds the lock. False, the file unchanged, when the
/// lock file cannot be made or locked (a read-only folder) or the write
/// fails.
bool UpdateCookieFile(const std::string& path, const CookieChanges& changes, long long now);

}  // namespace rt::internet
