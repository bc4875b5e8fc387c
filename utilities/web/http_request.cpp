/*
 * Sends one HTTP request through WinINet and returns the response body. HttpRequest opens a
 * session, a connection and a request, each after the one before; if one cannot be opened, it
 * returns an empty body and leaves the caller's outputs as they were. Otherwise it completes the
 * request headers, sends, reads the body and then the response headers, and takes the new cookies
 * from those. Results besides the body go out through pointers that may be null.
 */
#include "utilities/web/http_request.h"

#include <array>
#include <string>

#include "runtime/internet/wininet.h"
#include "utilities/text/extraction.h"
#include "utilities/web/cookies.h"
#include "utilities/web/url.h"

namespace vorpek {
namespace {

using rt::DWORD;
using rt::HINTERNET;
using rt::InternetHandle;

constexpr int kReadSize = 1024;
constexpr int kResponseHeaderSize = 5000;

// What of an outside value may stand in a header line: never a line break,
// which would start a line of its own.
Text BeforeLineBreak(const Text& text) {
  std::string_view bytes = text.view();
  return Text::FromBytes(bytes.substr(0, bytes.find_first_of("\r\n")));
}

const char* NullWhenEmpty(const Text& text) { return text.empty() ? nullptr : text.c_str(); }

Text AgentOf(const Text& header_text) {
  const Text& marker = "User-Agent:"_t;
  int found = FindText(header_text, marker, std::nullopt, true);
  if (found < 1) return "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"_t;
  // TextBetween matches the marker in exact case and needs a line break after the value. When it
  // yields nothing, as for "user-agent: X", the line is cut out by position instead: as the last
  // line, found at 14 in a text of 26 bytes, it has 26 - 14 + 1 = 13 bytes.
  Text agent = TrimSpaces(TextBetween(header_text, marker, "\r\n"_t));
  if (!agent.empty()) return agent;
  int line_end = FindText(header_text, "\r\n"_t, found);
  int line_length = line_end > 0 ? line_end - found : TextLength(header_text) - found + 1;
  return TextAfterFirstColon(TextMiddle(header_text, found, line_length));
}

void CompleteHeaders(Text& header_text, const Text& address, const Text* cookies) {
  // Each added line brings its break in front, so an empty text must get its first line without
  // one. The colon is part of what is sought, so that "Accept-Language:" does not pass for
  // "Accept:".
  if (header_text.empty()) {
    header_text = "Accept: */*"_t;
  } else if (FindText(header_text, "Accept:"_t) < 1) {
    header_text += "\r\nAccept: */*"_t;
  }
  if (FindText(header_text, "Referer:"_t) < 1) {
    header_text += "\r\nReferer: "_t + BeforeLineBreak(address);
  }
  if (FindText(header_text, "Accept-Language:"_t) < 1) {
    header_text += "\r\nAccept-Language: zh-cn"_t;
  }
  if (FindText(header_text, "Content-Type:"_t) < 1) {
    header_text += "\r\nContent-Type: application/x-www-form-urlencoded"_t;
  }
  if (cookies != nullptr && !cookies->empty()) {
    header_text += "\r\nCookie: "_t + BeforeLineBreak(*cookies);
  }
}

Bytes ReadBody(HINTERNET request) {
  Bytes body;
  std::array<char, kReadSize> buffer{};
  while (true) {
    DWORD count = 0;
    rt::InternetReadFile(request, buffer.data(), kReadSize, &count);
    // A count of 0 ends the loop, at the end of the data or on a read that delivers nothing; the
    // bytes gathered so far are returned.
    if (count == 0) return body;
    body.Append(std::string_view(buffer.data(), count));
  }
}

Text ReadResponseHeaders(HINTERNET request) {
  std::string buffer(kResponseHeaderSize, ' ');
  DWORD length = kResponseHeaderSize;
  rt::HttpQueryInfoA(request, rt::HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr);
  // Up to the zero byte written after a block that fitted; all blanks else.
  Text headers = Text::FromBytes(buffer);
  // A spelling such as "set-cookie" becomes "Set-Cookie" here, because CookiesSetBy searches for
  // it in exact case.
  return ReplaceText(headers, "Set-Cookie"_t, "Set-Cookie"_t, std::nullopt, std::nullopt, false);
}

// The lines "Set-Cookie: a=1; Path=/" and "Set-Cookie: b=2" give "a=1; b=2": what follows the
// first ";" of a line is dropped.
Text CookiesSetBy(const Text& response_headers) {
  const Text& marker = "Set-Cookie:"_t;
  Text cookies;
  for (const Text& line : SplitText(response_headers, "\r\n"_t)) {
    if (FindText(line, "Set-Cookie"_t) < 1) continue;
    Text item =
        FindText(line, ";"_t) > 0
            ? TrimSpaces(TextBetween(line, marker, ";"_t))
            : TrimSpaces(ReplaceText(line, marker, Text(), std::nullopt, std::nullopt, false));
    cookies += item + "; "_t;
  }
  // Cuts off the last "; ". With no cookies the length passed is -2, for which TextLeft gives the
  // empty text.
  return TextLeft(cookies, TextLength(cookies) - 2);
}

}  // namespace

Bytes HttpRequest(const Text& address, std::optional<int> method,
                  const std::optional<Text>& body_text, Text* cookies, Text* new_cookies,
                  Text* header_text, Text* response_headers, std::optional<bool> no_redirect,
                  Bytes* body_bytes, const std::optional<Text>& proxy) {
  // A copy, since the caller may hand the same variable in as an output.
  const Text target = address;
  int method_code = method.value_or(0);
  if (method_code < 0 || method_code > 2) method_code = 0;
  const Text& verb = method_code == 1 ? "POST"_t : method_code == 2 ? "HEAD"_t : "GET"_t;
  bool secure = LowerText(TextLeft(target, 5)) == "https"_t;

  Text local_header_text;
  Text& headers = header_text != nullptr ? *header_text : local_header_text;
  Text agent = AgentOf(headers);
  Text proxy_text = proxy.value_or(Text());
  InternetHandle internet;
  if (proxy_text.empty()) {
    internet.reset(rt::InternetOpenA(NullWhenEmpty(agent), rt::INTERNET_OPEN_TYPE_DIRECT, nullptr,
                                     nullptr, 0));
  } else {
    // The "http=" prefix names the proxy for plain HTTP only, in the form of WinINet's proxy list;
    // for https the text is passed as it is.
    Text proxy_list = secure ? proxy_text : "http="_t + proxy_text;
    internet.reset(rt::InternetOpenA(NullWhenEmpty(agent), rt::INTERNET_OPEN_TYPE_PROXY,
                                     proxy_list.c_str(), "", 0));
  }
  if (!internet) return Bytes();
  InternetHandle connection(rt::InternetConnectA(internet.get(), UrlHost(target).c_str(),
                                                 UrlPort(target), nullptr, nullptr,
                                                 rt::INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return Bytes();
  DWORD flags = rt::INTERNET_FLAG_RELOAD | rt::INTERNET_FLAG_NEED_FILE;
  // CompleteHeaders writes the Cookie line in this case, so WinINet must not add cookies from its
  // own store.
  if (cookies != nullptr) flags |= rt::INTERNET_FLAG_NO_COOKIES;
  if (no_redirect.value_or(false)) flags |= rt::INTERNET_FLAG_NO_AUTO_REDIRECT;
  flags |= secure ? rt::INTERNET_FLAG_SECURE : rt::INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
  InternetHandle request(rt::HttpOpenRequestA(connection.get(), verb.c_str(),
                                              UrlPath(target).c_str(), "HTTP/1.1", nullptr, nullptr,
                                              flags, 0));
  if (!request) return Bytes();

  CompleteHeaders(headers, target, cookies);
  if (method_code == 0) {
    rt::HttpSendRequestA(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()), "", 0);
  } else {
    Bytes local_body_bytes;
    Bytes& bytes = body_bytes != nullptr ? *body_bytes : local_body_bytes;
    // Bytes from the caller win over body_text; an empty buffer is filled from that text, and the
    // caller's variable keeps the result.
    if (bytes.empty()) bytes = ToBytes(body_text.value_or(Text()));
    rt::HttpSendRequestA(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                         bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  Bytes body = ReadBody(request.get());
  Text local_response_headers;
  Text& response = response_headers != nullptr ? *response_headers : local_response_headers;
  response = ReadResponseHeaders(request.get());
  // The response headers are queried from the open request, so the handles are released only now,
  // in reverse order of opening.
  request.reset();
  connection.reset();
  internet.reset();

  Text local_new_cookies;
  Text& fresh = new_cookies != nullptr ? *new_cookies : local_new_cookies;
  fresh = CookiesSetBy(response);
  // MergeCookies also strips the spaces from fresh: "a=1; b=2" reaches the caller as "a=1;b=2"
  // when cookies is given, and unchanged otherwise.
  if (cookies != nullptr) MergeCookies(*cookies, fresh);
  return body;
}

}  // namespace vorpek
