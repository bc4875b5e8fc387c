#pragma once
// Internal to internet.rtl: the shared store's file, in the Netscape cookie
// format (one cookie a line, seven fields parted by tabs: domain, subdomains
// TRUE/FALSE, path, secure TRUE/FALSE, expiry in seconds since 1970 with 0
// for a session cookie, name, value; "#HttpOnly_" before the domain marks an
// HTTP-only cookie; other lines beginning with "#" and blank lines are
// ignored).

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

/// The cookie lines of the file at `path`, in order: none for a missing file;
/// nullopt when the file cannot be read or holds a line that is neither a
/// cookie line, a comment nor blank, or a zero byte.
std::optional<std::vector<std::string>> ReadCookieFile(const std::string& path);

/// Replaces the file at `path` with a header comment and `lines`, at once
/// (a new file renamed over the old), mode 0600; makes missing folders with
/// mode 0700. False when that fails; the old file is then unchanged.
bool WriteCookieFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace rt::internet
