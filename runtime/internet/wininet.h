#pragma once
// The Windows internet functions that the web request routine calls, as this
// run time provides them on libcurl: an internet handle (agent and proxy), a
// connection handle (host and port), a request handle (verb, path, version,
// flags) that sends one request and hands out its body and raw headers.
// Handles are opaque; a null handle means failure. Closing a handle closes
// the handles opened under it. No value here ever holds a curl type.
//
// Outside input never shapes the wire beyond its own value: every text that
// goes into the request line or a header line (agent, host, path, proxy) is
// cut at its first CR or LF, and the header text is split into lines at every
// CR, LF or CR LF.
//
// A request's transfer fails after 60 s without a connection, once nothing
// at all has been received or sent for 60 s (VANTRELO_HTTP_TIMEOUT_SECONDS
// overrides both), or when its body passes 256 MiB
// (VANTRELO_HTTP_BODY_LIMIT_BYTES overrides); a body that keeps coming,
// however slowly, is read to its end.
//
// Any thread may open handles; each handle is used by one thread at a time
// and is not closed while a call on it runs.

#include <cstdint>
#include <memory>

namespace rt {

using HINTERNET = void*;
using DWORD = std::uint32_t;
using BOOL = int;
using INTERNET_PORT = int;

#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;
inline constexpr DWORD INTERNET_SERVICE_HTTP = 3;
inline constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;

inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
inline constexpr DWORD INTERNET_FLAG_NEED_FILE = 0x00000010;
inline constexpr DWORD INTERNET_FLAG_NO_COOKIES = 0x00080000;
inline constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
inline constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP = 0x00008000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS = 0x00004000;

inline constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 0x16;

/// Opens an internet handle. `agent` (null or empty: none) is the user agent
/// of every request under it. INTERNET_OPEN_TYPE_DIRECT connects directly,
/// whatever the environment's proxy variables say. INTERNET_OPEN_TYPE_PROXY
/// takes `proxy` as a list of entries parted by blanks or ";", each
/// "host:port" (every request) or "http=host:port" / "https=host:port" (that
/// scheme only; a request of another scheme goes direct); a missing port is
/// 80. `bypass` and `flags` are accepted and ignored (an empty bypass list
/// bypasses nothing). Null for another access type, or a proxy type whose list
/// names no proxy.
HINTERNET InternetOpenA(const char* agent, DWORD access_type, const char* proxy, const char* bypass,
                        DWORD flags);

/// Opens a connection handle to `host` at `port` under `internet`. The port 0
/// stands for the scheme's default (80, or 443 for an INTERNET_FLAG_SECURE
/// request). Nothing is sent yet. Null when `internet` is not an open internet
/// handle, `service` is not INTERNET_SERVICE_HTTP, the host is null, empty or
/// not a host name or address (after cutting at CR or LF), or the port lies
/// outside 0..65535. User name, password, flags and context are ignored.
HINTERNET InternetConnectA(HINTERNET internet, const char* host, INTERNET_PORT port,
                           const char* user_name, const char* password, DWORD service, DWORD flags,
                           std::uintptr_t context);

/// Opens a request handle under `connection`: `verb` (null or empty: "GET"),
/// `path` with its query (null or empty: "/"; cut at CR or LF; blanks,
/// control bytes and bytes of 0x80 or more go out percent-encoded, a fragment
/// is not sent), `version`
/// "HTTP/1.0" or anything else for HTTP/1.1. Flags: INTERNET_FLAG_SECURE
/// (https), INTERNET_FLAG_NO_COOKIES (neither sends nor stores the shared
/// store's cookies; otherwise the shared store serves the request),
/// INTERNET_FLAG_NO_AUTO_REDIRECT (a redirect comes back as the response),
/// and without INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS /
/// INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP a redirect that changes the scheme
/// that way is not followed (the request then ends with the redirect's headers
/// and no body). INTERNET_FLAG_RELOAD and INTERNET_FLAG_NEED_FILE are always
/// so here: there is no cache. Referrer, accept types and context are ignored.
/// Null when `connection` is not an open connection handle or the address it
/// makes cannot be parsed.
HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* path,
                           const char* version, const char* referrer, const char** accept_types,
                           DWORD flags, std::uintptr_t context);

/// Sends the request: `headers` (the first `headers_length` bytes, or up to
/// the zero byte for (DWORD)-1) are its header lines, sent in their order as
/// given after the Host line and the agent's User-Agent line (a User-Agent or
/// Host line among them takes that line's place); a line "Name:" without a
/// value goes out as "Name:". Nothing else is added but what the body needs
/// (Content-Length) and the shared store's Cookie line. For POST and HEAD,
/// `body` (may be null when `body_length` is 0) goes out after the head; GET
/// sends none. A HEAD with a body ends at the first final answer's head, so
/// it follows no redirect. Returns once the response has begun (or the transfer ended):
/// FALSE when it failed before any of the response arrived. A request is sent
/// once; a second call gives FALSE.
BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headers_length,
                      const void* body, DWORD body_length);

/// Copies the next at most `size` bytes of the body into `buffer` and their
/// count into `*read` (set to 0 first). A count of 0 with TRUE ends the body;
/// FALSE (count 0) when the transfer failed with nothing left to hand out. The
/// bytes received before a failure are handed out first. Redirect bodies are
/// never part of the body when the redirect was followed.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD size, DWORD* read);

/// With HTTP_QUERY_RAW_HEADERS_CRLF: the final response's raw header block
/// (status line, each header line, the empty line, each ended by "\r\n";
/// never a proxy's answer to CONNECT). When the block and its ending zero byte
/// fit into `*length` bytes, writes both, sets `*length` to the block's size
/// and gives TRUE; otherwise writes nothing, sets `*length` to the size
/// needed, zero byte included, and gives FALSE. FALSE, writing nothing, for
/// another info level, before a response has arrived or for a handle that is
/// not a request. `index` is ignored.
BOOL HttpQueryInfoA(HINTERNET request, DWORD info_level, void* buffer, DWORD* length, DWORD* index);

/// Closes a handle and every handle opened under it. FALSE for a null,
/// unknown or already closed handle.
BOOL InternetCloseHandle(HINTERNET handle);

/// Owns one handle and closes it with InternetCloseHandle when it ends;
/// holds nothing for a null handle.
struct InternetHandleCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

}  // namespace rt
