// The HTTP read against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/internet/internet.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_server.h"
#include "tests/support/scoped_variable.h"

namespace {

using rt::Bytes;
using rt::GetHttpFile;
using rt::Text;
using test_support::Ok;
using test_support::PacedPart;
using test_support::RecordedRequest;
using test_support::RecordingServer;
using test_support::Reply;
using test_support::Response;

// Returns the body as a std::string built from the view's pointer and length, so zero bytes inside
// it survive. The view reads from the temporary that GetHttpFile returns, which lives until the
// end of the return expression, so the copy is taken in time.
std::string Read(const std::string& address) {
  return std::string(GetHttpFile(Text::FromBytes(address)).view());
}

TEST(GetHttpFileTest, SendsAnHttp10GetWithItsAgentAndAccept) {
  RecordingServer server([](const RecordedRequest&) { return Ok("image bytes", "image/jpeg"); });
  // The query belongs to the request but the fragment does not: "?size=800" must arrive at the
  // server while "#part" stays behind.
  EXPECT_EQ(Read(server.Url("/img/a.jpg?size=800#part")), "image bytes");
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "GET /img/a.jpg?size=800 HTTP/1.0");
  // The whole list is compared, so an extra header line, a lost one or another order fails the
  // test.
  std::vector<std::string> expected = {
      "Host: " + server.HostAndPort(),
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", "Accept: */*",
      "Connection: Keep-Alive"};
  EXPECT_EQ(requests[0].header_lines, expected);
}

TEST(GetHttpFileTest, ReturnsTheBodyWhateverTheStatusWithItsZeroBytes) {
  // The length is passed because the constructor from a plain literal would stop at the zero byte,
  // right after "<html>".
  const std::string body("<html>\0gone\xff</html>", 18);
  RecordingServer server([&](const RecordedRequest&) {
    return Reply{Response("404 Not Found", {"Content-Type: text/html"}, body)};
  });
  EXPECT_EQ(Read(server.Url("/missing")), body);
}

TEST(GetHttpFileTest, FollowsRedirectsWithoutTheirBodies) {
  RecordingServer server([](const RecordedRequest& request) {
    // Each redirect has a body of its own, so a reader that kept them would return "onetwothree"
    // instead of "three".
    if (request.Target() == "/1") return Reply{Response("301 Moved", {"Location: /2"}, "one")};
    if (request.Target() == "/2") return Reply{Response("302 Found", {"Location: /3"}, "two")};
    return Ok("three");
  });
  EXPECT_EQ(Read(server.Url("/1")), "three");
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(GetHttpFileTest, ARedirectLoopEnds) {
  RecordingServer server([](const RecordedRequest&) {
    return Reply{Response("302 Found", {"Location: /again"}, "loop")};
  });
  EXPECT_EQ(Read(server.Url("/again")), "");
  // The first request and 20 followed redirects make 21. The answer to the last one is again a
  // redirect, and its body "loop" is not returned.
  EXPECT_EQ(server.Requests().size(), 21u);
}

TEST(GetHttpFileTest, ReadsAHugeBodyWhole) {
  std::string body(64 << 20, '\0');
  // The marks are 4093 bytes apart and so drift by 3 bytes against blocks of 4096. A block that
  // was lost, doubled or swapped on the way would therefore move them, which a body of equal bytes
  // would not show.
  for (std::size_t index = 0; index < body.size(); index += 4093) body[index] = 'x';
  RecordingServer server([&](const RecordedRequest&) { return Ok(body, "video/mp4"); });
  std::string received = Read(server.Url("/huge"));
  EXPECT_EQ(received.size(), body.size());
  // Compared outside the macro, since EXPECT_EQ would print both 64 MiB strings on a mismatch.
  EXPECT_TRUE(received == body);
}

TEST(GetHttpFileTest, AServerThatClosesMidBodyGivesTheBytesSoFar) {
  const std::string part(5000, 'q');
  RecordingServer server([&](const RecordedRequest&) {
    // The head promises 100000 bytes but only 5000 follow. The short body must come back as it is,
    // neither dropped nor padded.
    return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + part};
  });
  EXPECT_EQ(Read(server.Url("/cut")), part);
}

TEST(GetHttpFileTest, GivesNothingForAddressesItCannotUse) {
  RecordingServer server([](const RecordedRequest&) { return Ok("served"); });
  // The rows range from blank text and missing hosts to a port above 65535, a port nobody listens
  // on, other schemes, and blanks or control bytes in the host. The ftp row and the row with a
  // leading line break point at the running server, so a request made for them would be recorded.
  const std::vector<std::string> addresses = {
      "",
      "   ",
      "http://",
      "http:///path",
      "http://:80/",
      "http://h:99999/",
      "http://127.0.0.1:" + std::to_string(test_support::UnusedPort()) + "/",
      "ftp://" + server.HostAndPort() + "/",
      "file:///etc/passwd",
      "\r\n" + server.Url("/"),
      "http://a b/",
      "http://\x01host/",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(Read(address), "");
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(GetHttpFileTest, LineBreaksBlanksAndControlBytesNeverShapeTheRequest) {
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  // Blanks in front of the address are dropped and the text ends at the first line break. What is
  // left of the path is escaped byte by byte: the blank becomes %20, \x01 becomes %01 and the two
  // high bytes become %B1%A6.
  EXPECT_EQ(Read("  " + server.Url("/a b\x01\xb1\xa6.jpg\r\nX-Injected: 1")), "ok");
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "GET /a%20b%01%B1%A6.jpg HTTP/1.0");
  EXPECT_EQ(requests[0].HeaderCount("X-Injected"), 0);
  // These are the four lines of a plain request, Host, User-Agent, Accept and Connection, so
  // nothing from the address was added to them.
  EXPECT_EQ(requests[0].header_lines.size(), 4u);
}

// The read follows the system's proxy settings, as a browser on the same
// desktop does; the hosts that no_proxy names go direct.
TEST(GetHttpFileTest, GoesThroughTheEnvironmentsProxyExceptForItsExceptions) {
  RecordingServer proxy([](const RecordedRequest&) { return Ok("from the proxy"); });
  RecordingServer server([](const RecordedRequest&) { return Ok("direct"); });
  const test_support::ScopedVariable http_proxy("http_proxy", "http://" + proxy.HostAndPort());
  // The .test domain is reserved, so this host is not expected to resolve. The answer can come
  // only because the proxy receives the full address in the request line and no lookup is needed
  // here.
  EXPECT_EQ(Read("http://shop.example.test/item.jpg#top"), "from the proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].request_line, "GET http://shop.example.test/item.jpg HTTP/1.0");
  EXPECT_EQ(proxy.Requests()[0].Header("Host"), "shop.example.test");

  // http_proxy is still set at this point, so it is the exception alone that sends the next read
  // direct. The proxy's count must stay at 1.
  const test_support::ScopedVariable no_proxy("no_proxy", "127.0.0.1");
  EXPECT_EQ(Read(server.Url("/item.jpg")), "direct");
  EXPECT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(GetHttpFileTest, AServerThatNeverAnswersIsLeftAfterTheTimeOut) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  RecordingServer server([](const RecordedRequest&) { return Reply{"", true}; });
  std::string received = Read(server.Url("/silent"));
  EXPECT_EQ(received, "");
  // The request did arrive, and it was not sent a second time after the time-out.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(GetHttpFileTest, AStalledBodyEndsWithTheBytesSoFar) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  RecordingServer server([](const RecordedRequest&) {
    // Five of the 100 announced bytes are sent and the connection then stays open, so it is the
    // time-out and not a close that ends this read.
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst", false, true};
  });
  std::string received = Read(server.Url("/stalled"));
  EXPECT_EQ(received, "first");
}

// One byte of `body` after each pause, so that the transfer never stands still
// as long as the time-out, yet moves slower than a byte a second.
std::vector<PacedPart> Trickle(const std::string& body, std::chrono::milliseconds pause) {
  std::vector<PacedPart> parts;
  // The pauses add up: a body of n bytes takes n times the pause to arrive.
  for (char byte : body) parts.push_back({pause, std::string(1, byte)});
  return parts;
}

TEST(GetHttpFileTest, ATrickleThatKeepsComingIsReadWhole) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "2");
  RecordingServer server([](const RecordedRequest&) {
    Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n"};
    // Four bytes at 1.5 s each take 6 s, three times the time-out, while no single gap reaches 2
    // s. A time-out counted over the whole transfer would cut the word short.
    reply.paced = Trickle("slow", std::chrono::milliseconds(1500));
    return reply;
  });
  EXPECT_EQ(Read(server.Url("/trickle")), "slow");
}

// Header lines count as movement as much as body bytes do.
TEST(GetHttpFileTest, AHeadThatTricklesInIsWaitedFor) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "2");
  RecordingServer server([](const RecordedRequest&) {
    Reply reply{"HTTP/1.1 200 OK\r\n"};
    // The status line goes out at once and the three parts follow at 1.5, 3 and 4.5 s. The last
    // part closes the head and carries the whole body with it.
    for (const char* line : {"X-One: 1\r\n", "X-Two: 2\r\n", "Content-Length: 4\r\n\r\nhead"}) {
      reply.paced.push_back({std::chrono::milliseconds(1500), line});
    }
    return reply;
  });
  EXPECT_EQ(Read(server.Url("/slow-head")), "head");
}

TEST(GetHttpFileTest, SilenceLongerThanTheTimeOutEndsTheReadWithTheBytesSoFar) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "2");
  RecordingServer server([](const RecordedRequest&) {
    Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfi", false, true};
    // "fi" comes with the head, then "r", "s" and "t" at 1.5, 3 and 4.5 s. Each byte has to
    // restart the wait, otherwise the read would end before "first" is complete.
    reply.paced = Trickle("rst", std::chrono::milliseconds(1500));
    return reply;
  });
  auto start = std::chrono::steady_clock::now();
  std::string received = Read(server.Url("/then-silent"));
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(received, "first");
  // The last byte came after 4.5 s; the read waited out the 2 s after it,
  // and gave up long before the 60 s of the default.
  EXPECT_GE(elapsed, std::chrono::seconds(6));
  EXPECT_LT(elapsed, std::chrono::seconds(30));
}

TEST(GetHttpFileTest, ABodyPastTheLimitEndsAsAFailedReadAtTheLimit) {
  const test_support::ScopedVariable limit("VANTRELO_HTTP_BODY_LIMIT_BYTES", "1000");
  const std::string exact(1000, 'e');
  const std::string longer(1001, 'l');
  struct Row {
    const char* name;
    std::string response;
    std::string expected;
  };
  // The limit itself is still allowed; one byte more is cut to the first 1000. The chunk size 3e9
  // is hexadecimal for 1001, so that chunk crosses the limit by a single byte. An announced length
  // above the limit must still yield the bytes up to it, not an empty result.
  const std::vector<Row> rows = {
      {"exactly the limit", Response("200 OK", {}, exact), exact},
      {"announced past it", Response("200 OK", {}, longer), longer.substr(0, 1000)},
      {"chunked past it",
       Response("200 OK", {"Transfer-Encoding: chunked"}, "3e9\r\n" + longer + "\r\n0\r\n\r\n",
                false),
       longer.substr(0, 1000)},
      {"ended by closing", Response("200 OK", {}, longer, false), longer.substr(0, 1000)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingServer server([&](const RecordedRequest&) { return Reply{row.response}; });
    EXPECT_EQ(Read(server.Url("/limited")), row.expected);
  }
}

// Only a transfer that came to the end its response gave it is whole; the
// body is always what GetHttpFile gives.
TEST(ReadHttpFileTest, TellsWhetherTheBodyArrivedWhole) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  const test_support::ScopedVariable limit("VANTRELO_HTTP_BODY_LIMIT_BYTES", "1000");
  const std::string half(500, 'h');
  const std::string longer(1001, 'l');
  struct Row {
    const char* name;
    Reply reply;
    std::string body;
    bool whole;
  };
  const std::vector<Row> rows = {
      {"the announced length", Reply{Response("200 OK", {}, "whole")}, "whole", true},
      {"ended by closing", Reply{Response("200 OK", {}, "whole", false)}, "whole", true},
      {"to the last chunk",
       Reply{Response("200 OK", {"Transfer-Encoding: chunked"}, "5\r\nwhole\r\n0\r\n\r\n", false)},
       "whole", true},
      {"an empty body", Reply{Response("200 OK", {}, "")}, "", true},
      {"an error page", Reply{Response("404 Not Found", {}, "gone")}, "gone", true},
      {"closed before the announced length",
       Reply{"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + half}, half, false},
      {"closed before the last chunk",
       Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" + half + "\r\n"}, half,
       false},
      {"a broken chunk after some bytes",
       Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfirst\r\nzz\r\n"}, "first",
       false},
      {"silent part way", Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst", false, true},
       "first", false},
      {"past the body limit", Reply{Response("200 OK", {}, longer)}, longer.substr(0, 1000), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingServer server([&](const RecordedRequest&) { return row.reply; });
    const rt::HttpFileRead read = rt::ReadHttpFile(Text::FromBytes(server.Url("/file")));
    EXPECT_EQ(std::string(read.body.view()), row.body);
    EXPECT_EQ(read.whole, row.whole);
    EXPECT_EQ(Read(server.Url("/file")), row.body);
  }
}

TEST(ReadHttpFileTest, NothingAskedOrAnsweredIsNotWhole) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  RecordingServer silent([](const RecordedRequest&) { return Reply{"", true}; });
  const std::vector<std::string> addresses = {
      "", "ftp://127.0.0.1/",
      "http://127.0.0.1:" + std::to_string(test_support::UnusedPort()) + "/",
      silent.Url("/silent")};
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    const rt::HttpFileRead read = rt::ReadHttpFile(Text::FromBytes(address));
    EXPECT_TRUE(read.body.empty());
    EXPECT_FALSE(read.whole);
  }
}

// The body that never ends is read in a process of its own, whose peak
// memory shows that no more than the limit was ever held.
TEST(GetHttpFileTest, ABodyThatNeverEndsIsCutAtTheLimitWithoutGrowingPastIt) {
  // The limit is 8 MiB and the server offers up to 1 GiB, 128 times as much. The bound checked at
  // the end is 4 * 8192 + 32768 = 65536 KiB, or 64 MiB, far below the 1048576 KiB that the whole
  // body would need.
  constexpr std::size_t kLimit = std::size_t{8} << 20;
  constexpr std::size_t kSent = std::size_t{1} << 30;
  RecordingServer server([](const RecordedRequest&) {
    Reply reply{Response("200 OK", {"Content-Type: video/mp4"}, "", false)};
    reply.repeated = std::string(1 << 20, 'v');
    reply.repeat_bound = kSent;
    return reply;
  });
  // Peak memory never falls again within a process, so a large body read earlier in this one could
  // hide the growth. The limit is handed over in the child's environment.
  test_support::ChildResult result =
      test_support::RunChild(HTTP_READ_CHILD, {server.Url("/endless")},
                             {{"VANTRELO_HTTP_BODY_LIMIT_BYTES", std::to_string(kLimit)}});
  ASSERT_EQ(result.exit_status, 0);
  std::size_t size = 0;
  long grown_kib = 0;
  // Both numbers have to be parsed before they are compared; otherwise the zeros they start with
  // would satisfy the memory check.
  ASSERT_EQ(std::sscanf(result.output.c_str(), "%zu %ld", &size, &grown_kib), 2) << result.output;
  EXPECT_EQ(size, kLimit);
  // The limit, a copy's worth while growing, and the library's own start-up;
  // a body held whole would be a whole gibibyte.
  EXPECT_LT(grown_kib, static_cast<long>(4 * kLimit / 1024 + 32 * 1024)) << result.output;
}

}  // namespace
