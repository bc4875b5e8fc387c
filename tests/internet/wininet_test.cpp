// The WinINet stand-in against a real server on 127.0.0.1.
#include "runtime/internet/wininet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/internet/wininet_exchange.h"
#include "tests/support/recording_server.h"
#include "tests/support/scoped_variable.h"

namespace {

using namespace rt;
using test_support::Exchange;
using test_support::Ok;
using test_support::PacedPart;
using test_support::Perform;
using test_support::RecordedRequest;
using test_support::RecordingServer;
using test_support::Reply;
using test_support::RequestPlan;
using test_support::Response;

// The same flags that RequestPlan starts with. Assigning plan.flags replaces them, so tests that
// need a further flag combine it with these.
constexpr DWORD kNoCookies = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES;

// Uses EXPECT because the ASSERT macros need a function that returns void. With no request
// recorded it returns an empty record, since front() of an empty vector is undefined; the caller's
// comparisons then fail without a crash.
RecordedRequest OnlyRequest(const RecordingServer& server) {
  std::vector<RecordedRequest> requests = server.Requests();
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? RecordedRequest() : requests.front();
}

TEST(WinInetTest, SendsTheRequestLineAgentAndHeaderLinesInOrder) {
  RecordingServer server([](const RecordedRequest&) { return Ok("hello"); });
  RequestPlan plan;
  plan.port = server.port();
  plan.path = "/page?a=1&b=2";
  // The last line has no line break of its own, yet it must arrive as a complete header line. The
  // lines of this text follow Host and User-Agent in the order given.
  plan.headers = "Accept: */*\r\nReferer: http://x/\r\nAccept-Language: zh-cn";
  Exchange exchange = Perform(plan);
  EXPECT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.body, "hello");
  // A complete body ends with a read that succeeds and counts 0 bytes. A body that was cut off
  // ends with FALSE, as later tests check.
  EXPECT_TRUE(exchange.last_read);
  RecordedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.request_line, "GET /page?a=1&b=2 HTTP/1.1");
  std::vector<std::string> expected = {"Host: " + server.HostAndPort(), "User-Agent: Agent/1.0",
                                       "Accept: */*", "Referer: http://x/",
                                       "Accept-Language: zh-cn"};
  EXPECT_EQ(request.header_lines, expected);
  EXPECT_EQ(request.body, "");
}

TEST(WinInetTest, SendsHttp10AndNoAgentWhenNoneIsGiven) {
  RecordingServer server([](const RecordedRequest&) { return Ok(""); });
  RequestPlan plan;
  plan.port = server.port();
  plan.version = "HTTP/1.0";
  // A null agent leaves the User-Agent line out altogether, so Host is the only header line
  // expected below.
  plan.agent = nullptr;
  Perform(plan);
  RecordedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.request_line, "GET / HTTP/1.0");
  std::vector<std::string> expected = {"Host: " + server.HostAndPort()};
  EXPECT_EQ(request.header_lines, expected);
}

TEST(WinInetTest, AUserAgentLineOfTheHeaderTextTakesTheAgentsPlace) {
  RecordingServer server([](const RecordedRequest&) { return Ok(""); });
  RequestPlan plan;
  plan.port = server.port();
  // The line given here replaces "Agent/1.0" and keeps its place after X-First, where the plan's
  // agent would have come directly after Host. A header with an empty value is still sent, without
  // the trailing blank.
  plan.headers = "X-First: 1\r\nUser-Agent: Own/2\r\nX-Empty: ";
  Perform(plan);
  RecordedRequest request = OnlyRequest(server);
  std::vector<std::string> expected = {"Host: " + server.HostAndPort(), "X-First: 1",
                                       "User-Agent: Own/2", "X-Empty:"};
  EXPECT_EQ(request.header_lines, expected);
}

TEST(WinInetTest, SendsTheBodyOfPostAndHeadButNotOfGet) {
  struct Row {
    const char* verb;
    std::string body;
    std::string expected_body;
  };
  // The length keeps the zero byte and what follows it: a, zero, b, CR, LF and c make 6 bytes. The
  // line break inside must reach the server as part of the body.
  const std::string binary("a\0b\r\nc", 6);
  // expected_body is what the server should receive. The GET row passes a body that must be
  // dropped, which also means no Content-Length line for it.
  const std::vector<Row> rows = {
      {"POST", "a=1&b=2", "a=1&b=2"}, {"POST", binary, binary},
      {"HEAD", "a=1&b=2", "a=1&b=2"}, {"HEAD", "", ""},
      {"GET", "a=1&b=2", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.verb);
    bool head = std::string(row.verb) == "HEAD";
    // The answer to a HEAD announces a body it does not send and keeps the
    // connection: a client waiting for that body would wait for the time-out.
    RecordingServer server([&](const RecordedRequest&) {
      if (head) return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n", false, true};
      return Ok("answer");
    });
    RequestPlan plan;
    plan.port = server.port();
    plan.verb = row.verb;
    plan.headers = "Content-Type: application/x-www-form-urlencoded";
    plan.body = row.body;
    // A client that waited for the 20 announced bytes of the HEAD answer would run into this
    // time-out, and its last read would then not be TRUE. The short value keeps such a failure
    // quick.
    const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "3");
    Exchange exchange = Perform(plan);
    EXPECT_EQ(exchange.body, head ? "" : "answer");
    EXPECT_TRUE(exchange.last_read);
    EXPECT_TRUE(exchange.raw_headers.starts_with("HTTP/1.1 200 OK\r\n"));
    RecordedRequest request = OnlyRequest(server);
    EXPECT_EQ(request.Method(), row.verb);
    EXPECT_EQ(request.body, row.expected_body);
    std::vector<std::string> expected = {"Host: " + server.HostAndPort(), "User-Agent: Agent/1.0",
                                         "Content-Type: application/x-www-form-urlencoded"};
    // Content-Length comes after the caller's own lines and only when a body is sent; the HEAD row
    // with an empty body must not have it.
    if (!row.expected_body.empty()) {
      expected.push_back("Content-Length: " + std::to_string(row.expected_body.size()));
    }
    EXPECT_EQ(request.header_lines, expected);
  }
}

TEST(WinInetTest, HandsOutTheBodyInShortReadsWithItsZeroBytes) {
  std::string content;
  // The pattern repeats every 251 bytes, which does not divide the 1024 bytes of a read, so a
  // piece lost or handed out twice shifts what follows. 300000 bytes take at least 293 reads, the
  // last of them not full, plus the one that returns 0.
  for (int index = 0; index < 300000; ++index) content += static_cast<char>(index % 251);
  RecordingServer server([&](const RecordedRequest&) { return Ok(content, "image/jpeg"); });
  RequestPlan plan;
  plan.port = server.port();
  Exchange exchange = Perform(plan);
  EXPECT_TRUE(exchange.last_read);
  EXPECT_EQ(exchange.body.size(), content.size());
  EXPECT_TRUE(exchange.body == content);
}

TEST(WinInetTest, RawHeadersAreWrittenWithTheirZeroByteOnlyWhenTheyFit) {
  RecordingServer server([](const RecordedRequest&) {
    // The X-Long line ends in a bare line feed. The block expected below has CR and LF there, so
    // the raw headers are given out with uniform line ends and not as received.
    return Reply{"HTTP/1.1 404 Not Found\r\nX-Long: " + std::string(100, 'x') +
                 "\nContent-Length: 2\r\nConnection: close\r\n\r\nno"};
  });
  InternetHandle internet(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  InternetHandle connection(InternetConnectA(internet.get(), "127.0.0.1", server.port(), nullptr,
                                             nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  InternetHandle request(
      HttpOpenRequestA(connection.get(), "GET", "/", "HTTP/1.1", nullptr, nullptr, kNoCookies, 0));
  ASSERT_NE(request, nullptr);
  char buffer[1];
  // Nothing has been sent yet, so there are no headers to give. The query must fail and leave the
  // length at 5000, unlike the failure for lack of room further down, which stores the size
  // needed.
  DWORD length = 5000;
  EXPECT_FALSE(
      HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, buffer, &length, nullptr));
  EXPECT_EQ(length, 5000u);
  EXPECT_TRUE(HttpSendRequestA(request.get(), "", 0, nullptr, 0));

  const std::string block = "HTTP/1.1 404 Not Found\r\nX-Long: " + std::string(100, 'x') +
                            "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n";
  // One byte too small, because the closing zero byte needs room as well. The query then writes
  // nothing into the buffer and reports block.size() + 1 as the size to provide.
  std::string room(block.size(), '#');
  length = static_cast<DWORD>(room.size());
  EXPECT_FALSE(
      HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, room.data(), &length, nullptr));
  EXPECT_EQ(length, block.size() + 1);
  EXPECT_EQ(room, std::string(block.size(), '#'));

  // The buffer is one byte larger than the length passed, so the last "#" shows whether the call
  // wrote past what it was told. On success the length no longer counts the zero byte: it goes in
  // as block.size() + 1 and comes back as block.size().
  room.assign(block.size() + 2, '#');
  length = static_cast<DWORD>(block.size() + 1);
  EXPECT_TRUE(
      HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, room.data(), &length, nullptr));
  EXPECT_EQ(length, block.size());
  EXPECT_EQ(room, block + std::string(1, '\0') + "#");
  // A query number other than the one for the raw headers gives FALSE even though the answer has
  // arrived.
  EXPECT_FALSE(HttpQueryInfoA(request.get(), 19, room.data(), &length, nullptr));
}

TEST(WinInetTest, FollowsRedirectsOrReturnsThemWithNoAutoRedirect) {
  RecordingServer server([](const RecordedRequest& request) {
    if (request.Target() == "/old") {
      return Reply{Response("302 Found", {"Location: /new"}, "moved body")};
    }
    return Ok("new body");
  });
  RequestPlan plan;
  plan.port = server.port();
  plan.path = "/old";
  Exchange followed = Perform(plan);
  EXPECT_EQ(followed.body, "new body");
  // Only the headers of the final answer are kept; those of the 302 before it are gone.
  EXPECT_TRUE(followed.raw_headers.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(server.Requests().size(), 2u);

  // With this flag the redirect counts as the answer itself, so its body and its Location line are
  // handed out. The server's count goes from 2 to 3, one request more, which shows that /new was
  // not asked for again.
  plan.flags = kNoCookies | INTERNET_FLAG_NO_AUTO_REDIRECT;
  Exchange returned = Perform(plan);
  EXPECT_EQ(returned.body, "moved body");
  EXPECT_NE(returned.raw_headers.find("\r\nLocation: /new\r\n"), std::string::npos);
  EXPECT_TRUE(returned.raw_headers.starts_with("HTTP/1.1 302 Found\r\n"));
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(WinInetTest, DoesNotFollowARedirectToHttpsWithoutItsFlag) {
  RecordingServer server([](const RecordedRequest&) {
    return Reply{Response("301 Moved", {"Location: https://127.0.0.1:1/"}, "moved")};
  });
  RequestPlan plan;
  plan.port = server.port();
  Exchange exchange = Perform(plan);
  // Unlike with INTERNET_FLAG_NO_AUTO_REDIRECT, the body "moved" is not handed out here, while the
  // headers of the 301 are still available.
  EXPECT_EQ(exchange.body, "");
  EXPECT_TRUE(exchange.raw_headers.starts_with("HTTP/1.1 301 Moved\r\n"));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(WinInetTest, AnHttpProxyEntryServesHttpRequestsOnly) {
  RecordingServer proxy([](const RecordedRequest&) { return Ok("from proxy"); });
  std::string list = "http=" + proxy.HostAndPort();
  RequestPlan plan;
  plan.access = INTERNET_OPEN_TYPE_PROXY;
  // The plan holds only a pointer into list, so list must stay alive and unchanged until the last
  // Perform that uses this plan.
  plan.proxy = list.c_str();
  plan.host = "shop.example.test";
  plan.port = 80;
  plan.path = "/item?id=7";
  Exchange exchange = Perform(plan);
  EXPECT_EQ(exchange.body, "from proxy");
  RecordedRequest request = OnlyRequest(proxy);
  // A proxy needs the full address in the request line. Port 80 is the default for http and so
  // appears neither there nor in Host.
  EXPECT_EQ(request.request_line, "GET http://shop.example.test/item?id=7 HTTP/1.1");
  EXPECT_EQ(request.Header("Host"), "shop.example.test");

  // An https request under the same list goes direct (here to a closed port).
  plan.host = "127.0.0.1";
  // With no listener on this port a direct attempt fails, which is what sent being FALSE shows.
  // Had the request gone to the proxy instead, its count would now be 2.
  plan.port = test_support::UnusedPort();
  plan.flags = kNoCookies | INTERNET_FLAG_SECURE;
  Exchange direct = Perform(plan);
  EXPECT_FALSE(direct.sent);
  EXPECT_EQ(direct.body, "");
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

TEST(WinInetTest, AProxyEntryWithoutSchemeServesHttpsToo) {
  // Answering 403 refuses the tunnel, so the test needs no TLS server; the CONNECT line is all it
  // wants to see.
  RecordingServer proxy(
      [](const RecordedRequest&) { return Reply{Response("403 Forbidden", {}, "")}; });
  std::string list = proxy.HostAndPort();
  RequestPlan plan;
  plan.access = INTERNET_OPEN_TYPE_PROXY;
  plan.proxy = list.c_str();
  plan.host = "shop.example.test";
  // Port 0 stands for the scheme's default, which is 443 with the secure flag, as the CONNECT line
  // below shows.
  plan.port = 0;
  plan.flags = kNoCookies | INTERNET_FLAG_SECURE;
  Exchange exchange = Perform(plan);
  EXPECT_EQ(exchange.body, "");
  // The proxy's 403 is not passed off as the server's answer: neither a body nor headers come
  // back.
  EXPECT_EQ(exchange.raw_headers, "");
  EXPECT_EQ(OnlyRequest(proxy).request_line, "CONNECT shop.example.test:443 HTTP/1.1");
}

TEST(WinInetTest, ADirectHandleIgnoresTheEnvironmentsProxies) {
  RecordingServer proxy([](const RecordedRequest&) { return Ok("from the proxy"); });
  RecordingServer server([](const RecordedRequest&) { return Ok("direct"); });
  const std::string address = "http://" + proxy.HostAndPort();
  // Both variables name a working proxy, so a request that followed either of them would come back
  // with "from the proxy" and not fail unnoticed.
  const test_support::ScopedVariable http_proxy("http_proxy", address);
  const test_support::ScopedVariable all_proxy("ALL_PROXY", address);
  RequestPlan plan;
  plan.port = server.port();
  EXPECT_EQ(Perform(plan).body, "direct");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(proxy.Requests().empty());
}

TEST(WinInetTest, OpeningFailsWhereTheArgumentsCannotMakeARequest) {
  EXPECT_EQ(InternetOpenA("a", 0, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(InternetOpenA("a", INTERNET_OPEN_TYPE_PROXY, "", "", 0), nullptr);
  EXPECT_EQ(InternetOpenA("a", INTERNET_OPEN_TYPE_PROXY, nullptr, "", 0), nullptr);
  // A list made only of separators and blanks names no proxy and is refused just like a null or an
  // empty one.
  EXPECT_EQ(InternetOpenA("a", INTERNET_OPEN_TYPE_PROXY, " ; ", "", 0), nullptr);

  InternetHandle internet(InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  ASSERT_NE(internet, nullptr);
  struct Row {
    const char* host;
    int port;
  };
  // These are refused when the connection is opened, before anything is sent: missing or blank
  // hosts, control bytes and line breaks, ports outside the valid range, a path or a port inside
  // the host, an unclosed bracket and bytes above 7F.
  const std::vector<Row> refused = {
      {nullptr, 80}, {"", 80},  {"a b", 80}, {"h\x01st", 80}, {"\r\nHost: x", 80},
      {"h", 99999},  {"h", -1}, {"h/x", 80}, {"[::1", 80},    {"\xb1\xa6.cn", 80},
      {"h:80", 80}};
  for (const Row& row : refused) {
    SCOPED_TRACE(row.host == nullptr ? "null" : row.host);
    EXPECT_EQ(InternetConnectA(internet.get(), row.host, row.port, nullptr, nullptr,
                               INTERNET_SERVICE_HTTP, 0, 0),
              nullptr);
  }
  // The host and the port are usable here, so it is the service number 1 in place of
  // INTERNET_SERVICE_HTTP that makes the call fail.
  EXPECT_EQ(InternetConnectA(internet.get(), "h", 80, nullptr, nullptr, 1, 0, 0), nullptr);
  // An IPv6 address in closed brackets is accepted, and so is port 0. The test sets up no server
  // for it, since opening this handle does not depend on one answering.
  InternetHandle accepted(
      InternetConnectA(internet.get(), "[::1]", 0, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  EXPECT_NE(accepted, nullptr);
  // The handle is open but of the wrong kind: a request can be opened only under a connection, not
  // directly under the internet handle.
  EXPECT_EQ(HttpOpenRequestA(internet.get(), "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0),
            nullptr);
  // A blank inside the verb would split the request line into too many parts, so no handle is
  // given.
  EXPECT_EQ(HttpOpenRequestA(accepted.get(), "G T", "/", "HTTP/1.1", nullptr, nullptr, 0, 0),
            nullptr);
  // Starts at 7 so that the check shows the count being set to 0 even when the read fails. Callers
  // that loop until the count is 0 rely on this.
  DWORD read = 7;
  char buffer[4];
  EXPECT_FALSE(InternetReadFile(internet.get(), buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(HttpSendRequestA(accepted.get(), "", 0, nullptr, 0));
}

TEST(WinInetTest, ClosingAHandleClosesTheHandlesUnderIt) {
  // Plain handles rather than InternetHandle, because the test closes them itself and checks the
  // result of each close.
  HINTERNET internet = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection =
      InternetConnectA(internet, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request =
      HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr, kNoCookies, 0);
  ASSERT_NE(request, nullptr);
  // Closing the topmost handle takes the connection and the request with it. Each later close must
  // therefore give FALSE, including a second close of the same handle and a close of null.
  EXPECT_TRUE(InternetCloseHandle(internet));
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_FALSE(InternetCloseHandle(connection));
  EXPECT_FALSE(InternetCloseHandle(internet));
  EXPECT_FALSE(InternetCloseHandle(nullptr));
  // A closed handle is no longer accepted as a parent either, whether it was closed directly or
  // through the handle above it.
  EXPECT_EQ(
      InternetConnectA(internet, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
      nullptr);
  EXPECT_EQ(HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0), nullptr);
}

TEST(WinInetTest, LineBreaksInValuesNeverStartALineOfTheirOwn) {
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  RequestPlan plan;
  // The agent is cut at its first line break, so only "Agent" is sent. The path is treated the
  // same way.
  plan.agent = "Agent\r\nX-Injected: agent";
  plan.port = server.port();
  // Up to the line break, the blank, the control bytes 01 and 7F and the high bytes are escaped as
  // %20, %01, %7F, %B1 and %A6. The quotes in the query go out unchanged.
  plan.path = "/a b\x01\x7f\xb1\xa6?q=\"x\"\r\nX-Injected: path";
  // In the header text a line break separates lines, whether it is LF, CR or both. The empty line
  // before X-Four is dropped; sent as it stands it would end the head, and X-Four would become
  // part of the body.
  plan.headers = "X-One: 1\nX-Two: 2\rX-Three: 3\r\n\r\nX-Four: 4";
  Exchange exchange = Perform(plan);
  EXPECT_EQ(exchange.body, "ok");
  RecordedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.request_line, "GET /a%20b%01%7F%B1%A6?q=\"x\" HTTP/1.1");
  std::vector<std::string> expected = {"Host: " + server.HostAndPort(),
                                       "User-Agent: Agent",
                                       "X-One: 1",
                                       "X-Two: 2",
                                       "X-Three: 3",
                                       "X-Four: 4"};
  EXPECT_EQ(request.header_lines, expected);
}

TEST(WinInetTest, ARefusedConnectionGivesNothing) {
  RequestPlan plan;
  // Nobody listens on this port, so the connection is refused. The calls that follow on the same
  // request must then fail as well and not return an empty success.
  plan.port = test_support::UnusedPort();
  Exchange exchange = Perform(plan);
  EXPECT_FALSE(exchange.sent);
  EXPECT_FALSE(exchange.last_read);
  EXPECT_EQ(exchange.body, "");
  EXPECT_EQ(exchange.raw_headers, "");
}

TEST(WinInetTest, AServerThatClosesMidBodyGivesTheBytesSoFar) {
  const std::string part(3000, 'p');
  RecordingServer server([&](const RecordedRequest&) {
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + part};
  });
  RequestPlan plan;
  plan.port = server.port();
  Exchange exchange = Perform(plan);
  // The send succeeds because a valid head arrived. The shortfall, 3000 of 10000 bytes, shows only
  // in the last read, so a caller has to check that result to tell a cut body from a complete one.
  EXPECT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.body, part);
  EXPECT_FALSE(exchange.last_read);
  EXPECT_TRUE(exchange.raw_headers.starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(WinInetTest, AServerThatNeverAnswersIsLeftAfterTheTimeOut) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  RecordingServer server([](const RecordedRequest&) { return Reply{"", true}; });
  RequestPlan plan;
  plan.port = server.port();
  Exchange exchange = Perform(plan);
  // No head ever came, so the send itself fails. When the silence starts only after the head, as
  // in the next test, the send succeeds and the last read fails.
  EXPECT_FALSE(exchange.sent);
  EXPECT_EQ(exchange.body, "");
  EXPECT_EQ(exchange.raw_headers, "");
}

// A byte a second and a half, slower than a byte a second but never still
// for the 2 s time-out, is handed out whole; the silence after it ends the
// request as failed once the time-out has passed.
TEST(WinInetTest, ATrickleIsReadUntilItFallsSilentForTheTimeOut) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "2");
  RecordingServer server([](const RecordedRequest&) {
    Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", false, true};
    // The loop runs over a std::string because the bare literal would add its closing zero byte as
    // a fifth part.
    for (char byte : std::string("drip")) {
      reply.paced.push_back(PacedPart{std::chrono::milliseconds(1500), std::string(1, byte)});
    }
    return reply;
  });
  RequestPlan plan;
  plan.port = server.port();
  auto start = std::chrono::steady_clock::now();
  Exchange exchange = Perform(plan);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.body, "drip");
  EXPECT_FALSE(exchange.last_read);
  EXPECT_TRUE(exchange.raw_headers.starts_with("HTTP/1.1 200 OK\r\n"));
  // The fourth byte comes at 4 * 1.5 = 6 s and the 2 s of silence end at about 8 s, so the lower
  // bound leaves a second to spare. Giving up at the last byte, without waiting out the time-out,
  // would end too early.
  EXPECT_GE(elapsed, std::chrono::seconds(7));
  EXPECT_LT(elapsed, std::chrono::seconds(30));
}

TEST(WinInetTest, ABodyPastTheLimitIsHandedOutUpToItAndThenFails) {
  const test_support::ScopedVariable limit("VANTRELO_HTTP_BODY_LIMIT_BYTES", "100000");
  struct Row {
    const char* name;
    Reply reply;
    BOOL expected_last_read;
  };
  Reply endless{Response("200 OK", {}, "", false)};
  // 100000 is no multiple of 65536, so the limit falls inside the second block, 34464 bytes into
  // it. That block has to be cut and not taken or dropped as a whole.
  endless.repeated = std::string(65536, 'b');
  endless.repeat_bound = std::size_t{1} << 30;
  // A body of exactly the limit is complete and ends with TRUE; a single byte more turns the last
  // read into FALSE. All three rows hand out the same 100000 bytes, so only that result tells them
  // apart.
  const std::vector<Row> rows = {
      {"exactly the limit", Reply{Response("200 OK", {}, std::string(100000, 'b'))}, TRUE},
      {"one byte more", Reply{Response("200 OK", {}, std::string(100001, 'b'))}, FALSE},
      {"never ending", endless, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingServer server([&](const RecordedRequest&) { return row.reply; });
    RequestPlan plan;
    plan.port = server.port();
    Exchange exchange = Perform(plan);
    // Passing the limit does not make the send fail; the failure is reported only after the
    // allowed bytes have been read.
    EXPECT_TRUE(exchange.sent);
    EXPECT_EQ(exchange.body.size(), 100000u);
    EXPECT_TRUE(exchange.body == std::string(100000, 'b'));
    EXPECT_EQ(exchange.last_read, row.expected_last_read);
  }
}

}  // namespace
