#pragma once
// The general HTTP request routine: one GET, POST or HEAD through the
// internet functions, the whole response body back, and on request the
// completed request headers, the raw response headers and the cookies the
// response set. It shows no message and reports no error.

#include <optional>

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Sends one request to `address` and returns the response body exactly as
/// received, whatever the status (empty when the request cannot be opened or
/// the response has none). Each argument left out acts as the empty Text, 0,
/// false or the empty buffer; the pointers name the caller's variables,
/// which are read and written in place.
///  - `method`: 1 POST, 2 HEAD, anything else GET.
///  - `body_text`: the POST or HEAD body when `*body_bytes` is empty.
///  - `cookies`: given (even pointing at an empty Text), the routine sends it
///    as the Cookie line when it is not empty, keeps the shared cookie store
///    out of the request and merges the response's cookies into it
///    (MergeCookies); null, the shared store sends and keeps the cookies.
///  - `new_cookies` (out): the response's cookies, "name=value" items joined
///    by "; " (by ";" after a merge).
///  - `header_text` (in/out): extra request header lines joined by "\r\n";
///    completed with Accept, Referer, Accept-Language, Content-Type and
///    Cookie lines where missing. A User-Agent line in it sets the agent.
///  - `response_headers` (out): the raw response header block, with every
///    "Set-Cookie" in that letter case; 5000 blanks when no block of fewer
///    than 5000 bytes arrived.
///  - `no_redirect`: true returns a redirect as the response.
///  - `body_bytes` (in/out): the POST or HEAD body; filled from `body_text`
///    when empty.
///  - `proxy`: "host:port" for http and https requests; empty: direct.
/// When opening the internet, connection or request handle fails (an address
/// without a usable host, a port beyond 65535, an unusable proxy), none of
/// the caller's variables changes. CR and LF in the address and the cookie
/// text end what of them goes into a header line.
Bytes HttpRequest(const Text& address, std::optional<int> method = std::nullopt,
                  const std::optional<Text>& body_text = std::nullopt, Text* cookies = nullptr,
                  Text* new_cookies = nullptr, Text* header_text = nullptr,
                  Text* response_headers = nullptr, std::optional<bool> no_redirect = std::nullopt,
                  Bytes* body_bytes = nullptr, const std::optional<Text>& proxy = std::nullopt);

}  // namespace vorpek
