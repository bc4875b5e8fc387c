#pragma once
// One whole request through the internet functions, as the tests of this
// room make it: open the three handles, send, read the body in 1024-byte
// pieces and ask for the raw headers.

#include <string>

#include "runtime/internet/wininet.h"

namespace test_support {

/// The arguments of the calls, with values that make a plain GET.
struct RequestPlan {
  const char* agent = "Agent/1.0";
  rt::DWORD access = rt::INTERNET_OPEN_TYPE_DIRECT;
  const char* proxy = nullptr;
  std::string host = "127.0.0.1";
  int port = 0;
  const char* verb = "GET";
  std::string path = "/";
  const char* version = "HTTP/1.1";
  rt::DWORD flags = rt::INTERNET_FLAG_RELOAD | rt::INTERNET_FLAG_NO_COOKIES;
  std::string headers;
  std::string body;  // sent as a null pointer when empty
};

/// What one request gave back.
struct Exchange {
  rt::BOOL sent = rt::FALSE;
  std::string body;
  /// The result of the read that ended the body.
  rt::BOOL last_read = rt::FALSE;
  /// "" when HttpQueryInfoA gave FALSE.
  std::string raw_headers;
};

/// Makes the request of `plan`; a handle that does not open fails the test
/// (the exchange then stays empty).
Exchange Perform(const RequestPlan& plan);

}  // namespace test_support
