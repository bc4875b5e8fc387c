// The HTTP read against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/internet/internet.h"
#include "tests/support/recording_server.h"
#include "tests/support/scoped_variable.h"

namespace {

using rt::Bytes;
using rt::GetHttpFile;
using rt::Text;
using test_support::Ok;
using test_support::RecordedRequest;
using test_support::RecordingServer;
using test_support::Reply;
using test_support::Response;

std::string Read(const std::string& address) {
  return std::string(GetHttpFile(Text::FromBytes(address)).view());
}

TEST(GetHttpFileTest, SendsAnHttp10GetWithItsAgentAndAccept) {
  RecordingServer server([](const RecordedRequest&) { return Ok("image bytes", "image/jpeg"); });
  EXPECT_EQ(Read(server.Url("/img/a.jpg?size=800#part")), "image bytes");
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "GET /img/a.jpg?size=800 HTTP/1.0");
  std::vector<std::string> expected = {
      "Host: " + server.HostAndPort(),
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", "Accept: */*",
      "Connection: Keep-Alive"};
  EXPECT_EQ(requests[0].header_lines, expected);
}

TEST(GetHttpFileTest, ReturnsTheBodyWhateverTheStatusWithItsZeroBytes) {
  const std::string body("<html>\0gone\xff</html>", 18);
  RecordingServer server([&](const RecordedRequest&) {
    return Reply{Response("404 Not Found", {"Content-Type: text/html"}, body)};
  });
  EXPECT_EQ(Read(server.Url("/missing")), body);
}

TEST(GetHttpFileTest, FollowsRedirectsWithoutTheirBodies) {
  RecordingServer server([](const RecordedRequest& request) {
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
  EXPECT_EQ(server.Requests().size(), 21u);
}

TEST(GetHttpFileTest, ReadsAHugeBodyWhole) {
  std::string body(64 << 20, '\0');
  for (std::size_t index = 0; index < body.size(); index += 4093) body[index] = 'x';
  RecordingServer server([&](const RecordedRequest&) { return Ok(body, "video/mp4"); });
  std::string received = Read(server.Url("/huge"));
  EXPECT_EQ(received.size(), body.size());
  EXPECT_TRUE(received == body);
}

TEST(GetHttpFileTest, AServerThatClosesMidBodyGivesTheBytesSoFar) {
  const std::string part(5000, 'q');
  RecordingServer server([&](const RecordedRequest&) {
    return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + part};
  });
  EXPECT_EQ(Read(server.Url("/cut")), part);
}

TEST(GetHttpFileTest, GivesNothingForAddressesItCannotUse) {
  RecordingServer server([](const RecordedRequest&) { return Ok("served"); });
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
  EXPECT_EQ(Read("  " + server.Url("/a b\x01\xb1\xa6.jpg\r\nX-Injected: 1")), "ok");
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "GET /a%20b%01%B1%A6.jpg HTTP/1.0");
  EXPECT_EQ(requests[0].HeaderCount("X-Injected"), 0);
  EXPECT_EQ(requests[0].header_lines.size(), 4u);
}

// The read follows the system's proxy settings, as a browser on the same
// desktop does; the hosts that no_proxy names go direct.
TEST(GetHttpFileTest, GoesThroughTheEnvironmentsProxyExceptForItsExceptions) {
  RecordingServer proxy([](const RecordedRequest&) { return Ok("from the proxy"); });
  RecordingServer server([](const RecordedRequest&) { return Ok("direct"); });
  const test_support::ScopedVariable http_proxy("http_proxy", "http://" + proxy.HostAndPort());
  EXPECT_EQ(Read("http://shop.example.test/item.jpg#top"), "from the proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].request_line, "GET http://shop.example.test/item.jpg HTTP/1.0");
  EXPECT_EQ(proxy.Requests()[0].Header("Host"), "shop.example.test");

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
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(GetHttpFileTest, AStalledBodyEndsWithTheBytesSoFar) {
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  RecordingServer server([](const RecordedRequest&) {
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst", false, true};
  });
  std::string received = Read(server.Url("/stalled"));
  EXPECT_EQ(received, "first");
}

}  // namespace
