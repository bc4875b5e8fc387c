/*
 * Runs one HTTP request from a plan to an exchange. The internet, connection and request handles
 * are opened in turn, each from the one before; then the request is sent, its body drained and its
 * raw headers fetched. Reading and querying go on even after a failed send, so a test can check
 * what they give then. As locals, the handles are destroyed in reverse order, the request first.
 */
#include "tests/internet/wininet_exchange.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_support {

using namespace rt;

Exchange Perform(const RequestPlan& plan) {
  Exchange exchange;
  InternetHandle internet(
      InternetOpenA(plan.agent, plan.access, plan.proxy, plan.proxy ? "" : nullptr, 0));
  EXPECT_NE(internet, nullptr);
  InternetHandle connection(InternetConnectA(internet.get(), plan.host.c_str(), plan.port, nullptr,
                                             nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  EXPECT_NE(connection, nullptr);
  InternetHandle request(HttpOpenRequestA(connection.get(), plan.verb, plan.path.c_str(),
                                          plan.version, nullptr, nullptr, plan.flags, 0));
  EXPECT_NE(request, nullptr);
  if (request == nullptr) return exchange;
  exchange.sent = HttpSendRequestA(
      request.get(), plan.headers.c_str(), static_cast<DWORD>(plan.headers.size()),
      plan.body.empty() ? nullptr : plan.body.data(), static_cast<DWORD>(plan.body.size()));
  char buffer[1024];
  while (true) {
    // Not 0 beforehand, so a read that leaves the count alone shows.
    DWORD read = 12345;
    exchange.last_read = InternetReadFile(request.get(), buffer, sizeof buffer, &read);
    EXPECT_LE(read, sizeof buffer);
    // Zero ends the body. A count above the buffer, such as the untouched 12345, ends the loop
    // too, before append could read past the buffer.
    if (read == 0 || read > sizeof buffer) break;
    exchange.body.append(buffer, read);
  }
  std::vector<char> headers(100000, ' ');
  DWORD length = static_cast<DWORD>(headers.size());
  if (HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &length,
                     nullptr)) {
    exchange.raw_headers.assign(headers.data(), length);
  }
  return exchange;
}

}  // namespace test_support
