#pragma once
// The internet support library: the HTTP read, the WinINet stand-in that the
// web request routine calls (wininet.h) and the process's shared cookie
// store (cookie_store.h). All on libcurl.

#include "runtime/kernel/text.h"

namespace rt {

/// The library's file name, "internet.rtl".
const char* InternetLibraryName();

/// The whole body of the resource at `address`, exactly as received (zero
/// bytes included), whatever the status. Sends a GET in HTTP/1.0 with
/// "Accept: */*", the user agent "Mozilla/4.0 (compatible; MSIE 6.0; Windows
/// NT 5.0)" and "Connection: Keep-Alive", over TLS (certificates checked
/// against the system's store) for an https address; the part from "#" on is
/// not sent, nor anything from a CR or LF on; blanks and control bytes go out
/// percent-encoded; leading and trailing blanks are dropped. Always asks the
/// server, follows up to 20 redirects, takes and stores cookies in the shared
/// cookie store, and goes through the proxy that the environment names
/// (http_proxy, https_proxy, all_proxy) except to the hosts of no_proxy, as
/// the desktop's other programs do. Empty when the address cannot be parsed,
/// is not http or https, or the connection or request fails; the bytes
/// received so far when the transfer fails part way. A body longer than
/// 256 MiB (VANTRELO_HTTP_BODY_LIMIT_BYTES overrides) fails part way after
/// that many bytes, so no more is ever held.
/// Blocks without handling window events; ends after 60 s without a
/// connection, or once nothing at all has been received or sent for 60 s
/// (VANTRELO_HTTP_TIMEOUT_SECONDS overrides); a body that keeps coming,
/// however slowly, is read to its end.
/// Connections are kept between calls on the same thread.
Bytes GetHttpFile(const Text& address);

/// What an HTTP read received, and whether it arrived whole.
struct HttpFileRead {
  /// What GetHttpFile returns for the same address.
  Bytes body;
  /// True when the transfer ended as the response said it would: the
  /// announced length, the last chunk or the closing of a body without
  /// either (an empty body too). False when the request could not be made or
  /// was never answered, and when the read failed part way: the connection
  /// broke off early, a transfer error came after some bytes, the silence
  /// time-out or the body limit ended it.
  bool whole = false;
};

/// The HTTP read of GetHttpFile, which also tells whether the body arrived
/// whole, for a caller that must not take part of a resource for all of it.
HttpFileRead ReadHttpFile(const Text& address);

}  // namespace rt
