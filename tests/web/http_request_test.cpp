// The web request routine against a real server on 127.0.0.1, which records
// every request as it arrived on the wire.
#include "utilities/web/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/internet/internet.h"
#include "tests/support/isolated_environment.h"
#include "tests/support/recording_server.h"
#include "tests/support/scoped_variable.h"

namespace vorpek {
namespace {

using test_support::Ok;
using test_support::RecordedRequest;
using test_support::RecordingServer;
using test_support::Reply;
using test_support::Response;

// The call matters here, not the value: initialising this constant runs it before the tests start.
const bool kIsolatedEnvironment = test_support::UseIsolatedEnvironmentForAllTests();

// Expected on the wire when the header text has no agent line of its own.
const std::string kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

Text T(const std::string& bytes) { return Text::FromBytes(bytes); }
std::string S(const Text& text) { return std::string(text.view()); }
// The length comes from the view, so zero bytes in a body survive the conversion and do not end
// the string.
std::string S(const Bytes& bytes) { return std::string(bytes.view()); }

// EXPECT_FALSE does not stop the test, so an empty record is returned when nothing arrived; back()
// on an empty vector would be undefined.
RecordedRequest Last(const RecordingServer& server) {
  std::vector<RecordedRequest> requests = server.Requests();
  EXPECT_FALSE(requests.empty());
  return requests.empty() ? RecordedRequest() : requests.back();
}

// Every variable a caller can hand in, so that a test can see which of them
// a call changed.
struct Variables {
  // The test of failures to open fills this struct by position, so the order of the fields must
  // stay in step with it.
  Text cookies;
  Text new_cookies;
  Text header_text;
  Text response_headers;
  Bytes body_bytes;
};

TEST(HttpRequestTest, TheSystemsCallSendsAPlainGetWithTheDefaultLines) {
  RecordingServer server([](const RecordedRequest&) { return Ok("<div>description</div>"); });
  std::string address = server.Url("/desc/plain?id=9");
  EXPECT_EQ(S(HttpRequest(T(address))), "<div>description</div>");
  RecordedRequest request = Last(server);
  EXPECT_EQ(request.request_line, "GET /desc/plain?id=9 HTTP/1.1");
  std::vector<std::string> expected = {"Host: " + server.HostAndPort(),
                                       "User-Agent: " + kDefaultAgent,
                                       "Accept: */*",
                                       "Referer: " + address,
                                       "Accept-Language: zh-cn",
                                       "Content-Type: application/x-www-form-urlencoded"};
  // Comparing whole vectors fixes the order of the lines as well, and would show any extra one,
  // such as a Cookie or Content-Length line.
  EXPECT_EQ(request.header_lines, expected);
  EXPECT_EQ(request.body, "");
}

TEST(HttpRequestTest, TheMethodCodeChoosesTheVerb) {
  struct Row {
    int method;
    std::string verb;
    std::string body;
  };
  // Only codes 1 and 2 carry the body text. Values outside 0 to 2, negative ones included, fall
  // back to GET, and the text is dropped.
  const std::vector<Row> rows = {{0, "GET", ""}, {1, "POST", "a=1&b=2"}, {2, "HEAD", "a=1&b=2"},
                                 {3, "GET", ""}, {-1, "GET", ""},        {1000, "GET", ""}};
  RecordingServer server([](const RecordedRequest& request) {
    // A response to HEAD has no body, so the handler must not send "answer" for it.
    if (request.Method() == "HEAD") return Reply{Response("200 OK", {}, "")};
    return Ok("answer");
  });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    Bytes body = HttpRequest(T(server.Url("/verb")), row.method, T("a=1&b=2"));
    EXPECT_EQ(S(body), row.verb == "HEAD" ? "" : "answer");
    RecordedRequest request = Last(server);
    EXPECT_EQ(request.Method(), row.verb);
    EXPECT_EQ(request.body, row.body);
  }
}

TEST(HttpRequestTest, TheBodyTextFillsEmptyBodyBytesWhichOtherwiseGoOutUnchanged) {
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  // Empty bytes with POST are filled from the body text, and the caller sees the seven bytes that
  // were sent.
  Bytes bytes;
  HttpRequest(T(server.Url("/post")), 1, T("a=1&b=2"), nullptr, nullptr, nullptr, nullptr,
              std::nullopt, &bytes);
  EXPECT_EQ(Last(server).body, "a=1&b=2");
  EXPECT_EQ(S(bytes), "a=1&b=2");
  EXPECT_EQ(Last(server).Header("Content-Length"), "7");

  // The explicit length is needed because the data starts with a zero byte; read as a C string it
  // would be empty. Since these bytes are not empty, the text "ignored" plays no part.
  Bytes given(std::string_view("\0x\xff", 3));
  HttpRequest(T(server.Url("/post")), 1, T("ignored"), nullptr, nullptr, nullptr, nullptr,
              std::nullopt, &given);
  EXPECT_EQ(Last(server).body, std::string("\0x\xff", 3));
  EXPECT_EQ(S(given), std::string("\0x\xff", 3));

  // With GET the text is not even copied into the caller's bytes.
  Bytes untouched;
  HttpRequest(T(server.Url("/get")), 0, T("a=1"), nullptr, nullptr, nullptr, nullptr, std::nullopt,
              &untouched);
  EXPECT_EQ(Last(server).body, "");
  EXPECT_TRUE(untouched.empty());
}

TEST(HttpRequestTest, CompletesTheHeaderTextInTheCallersVariable) {
  struct Row {
    std::string header_text;
    std::optional<std::string> cookies;
    std::string completed;  // with "<address>" for the address
  };
  // The default lines in the order they are appended. Each is left out when the caller's text
  // already has it, as the row with all four lines shows.
  const std::string tail =
      "\r\nReferer: <address>\r\nAccept-Language: zh-cn\r\nContent-Type: "
      "application/x-www-form-urlencoded";
  // The search for an existing line respects case and also matches inside longer names: "accept:
  // text/html" still gets the default Accept line, while "X-Accept: 1" does not. A Cookie line is
  // appended even when the text has one already.
  const std::vector<Row> rows = {
      {"", std::nullopt, "Accept: */*" + tail},
      {"X-One: 1", std::nullopt, "X-One: 1\r\nAccept: */*" + tail},
      {"accept: text/html", std::nullopt, "accept: text/html\r\nAccept: */*" + tail},
      {"X-Accept: 1", std::nullopt, "X-Accept: 1" + tail},
      {"Accept: text/html\r\nReferer: http://r/\r\nAccept-Language: en\r\nContent-Type: a/b",
       std::nullopt,
       "Accept: text/html\r\nReferer: http://r/\r\nAccept-Language: en\r\nContent-Type: a/b"},
      {"", "", "Accept: */*" + tail},
      {"", "a=1; b=2", "Accept: */*" + tail + "\r\nCookie: a=1; b=2"},
      {"Cookie: old=1", "a=1", "Cookie: old=1\r\nAccept: */*" + tail + "\r\nCookie: a=1"},
  };
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  const std::string address = server.Url("/headers");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header_text);
    Text header_text = T(row.header_text);
    Text cookies = T(row.cookies.value_or(""));
    // A null pointer and a pointer to an empty text are different inputs, but here neither adds a
    // Cookie line.
    HttpRequest(T(address), 0, std::nullopt, row.cookies ? &cookies : nullptr, nullptr,
                &header_text);
    std::string expected = row.completed;
    std::size_t placeholder = expected.find("<address>");
    // The row that brings all its own lines has no placeholder, hence the check. Nine is the
    // length of "<address>".
    if (placeholder != std::string::npos) expected.replace(placeholder, 9, address);
    EXPECT_EQ(S(header_text), expected);
    RecordedRequest request = Last(server);
    // Host and the default agent go out ahead of the header text and are not written back into the
    // caller's variable, so they are added to the expectation here.
    std::vector<std::string> sent = {"Host: " + server.HostAndPort()};
    if (row.header_text.find("User-Agent") == std::string::npos) {
      sent.push_back("User-Agent: " + kDefaultAgent);
    }
    std::string_view rest = expected;
    while (!rest.empty()) {
      std::size_t end = rest.find("\r\n");
      sent.emplace_back(rest.substr(0, end));
      // The last line has no break after it, so end is npos there. Adding 2 would wrap round to 1
      // and the loop would go on with a wrong remainder.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    EXPECT_EQ(request.header_lines, sent);
  }
}

TEST(HttpRequestTest, TwoCallsWithOneHeaderVariableLeaveTwoCookieLines) {
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  Text header_text;
  Text cookies = T("a=1");
  HttpRequest(T(server.Url("/twice")), 0, std::nullopt, &cookies, nullptr, &header_text);
  HttpRequest(T(server.Url("/twice")), 0, std::nullopt, &cookies, nullptr, &header_text);
  EXPECT_EQ(Last(server).HeaderCount("Cookie"), 2);
  std::string text = S(header_text);
  // The searched text is 13 characters long, so the two Cookie lines must stand directly one after
  // the other. With a single line both searches would give the same position and the check would
  // fail.
  EXPECT_EQ(text.find("\r\nCookie: a=1"), text.rfind("\r\nCookie: a=1") - 13);
}

// The agent goes to the internet handle alone: a proxy sees it on the
// CONNECT of an https request, where the header text's lines never go.
TEST(HttpRequestTest, TheAgentComesFromTheUserAgentLine) {
  struct Row {
    std::string header_text;
    std::string agent;  // "" for none
  };
  // The first match in the text wins, whatever its case and even inside a longer name, so
  // "X-User-Agent: Bar/2" supplies the agent. Blanks around the value are trimmed. A line with an
  // empty value means no agent at all, not the default one.
  const std::vector<Row> rows = {
      {"User-Agent: Foo/1.0", "Foo/1.0"},
      {"user-agent: Foo/1.0", "Foo/1.0"},
      {"Accept: a\r\nUser-Agent: Foo/1.0", "Foo/1.0"},
      {"User-Agent:   Foo/1.0  \r\nAccept: a", "Foo/1.0"},
      {"USER-AGENT: Foo/1.0\r\nAccept: a", "Foo/1.0"},
      {"User-Agent: \r\nAccept: a", ""},
      {"User-Agent:", ""},
      {"X-User-Agent: Bar/2\r\nUser-Agent: Foo/1.0", "Bar/2"},
      {"Accept: a", kDefaultAgent},
      {"", kDefaultAgent},
  };
  // Refusing the CONNECT ends each request before any TLS handshake, so the last recorded request
  // is the CONNECT itself.
  RecordingServer proxy([](const RecordedRequest&) { return Reply{Response("403 No", {}, "")}; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header_text);
    Text header_text = T(row.header_text);
    HttpRequest(T("https://shop.example.test/agent"), 0, std::nullopt, nullptr, nullptr,
                &header_text, nullptr, std::nullopt, nullptr, T(proxy.HostAndPort()));
    RecordedRequest connect = Last(proxy);
    EXPECT_EQ(connect.request_line, "CONNECT shop.example.test:443 HTTP/1.1");
    EXPECT_EQ(connect.Header("User-Agent"), row.agent);
    EXPECT_EQ(connect.HeaderCount("User-Agent"), row.agent.empty() ? 0 : 1);
  }
}

TEST(HttpRequestTest, AUserAgentLineIsAlsoSentWithTheOtherLines) {
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  Text header_text = T("User-Agent: Foo/1.0");
  HttpRequest(T(server.Url("/agent")), 0, std::nullopt, nullptr, nullptr, &header_text);
  RecordedRequest request = Last(server);
  EXPECT_EQ(request.HeaderCount("User-Agent"), 1);
  // Index 0 is Host. The caller's line takes the place of the default agent line, so the name
  // appears once.
  EXPECT_EQ(request.header_lines[1], "User-Agent: Foo/1.0");
}

TEST(HttpRequestTest, AProxyServesHttpAddressesAndHttpsAddresses) {
  RecordingServer proxy([](const RecordedRequest& request) {
    if (request.Method() == "CONNECT") return Reply{Response("403 No", {}, "")};
    return Ok("through the proxy");
  });
  Text proxy_text = T(proxy.HostAndPort());
  Bytes body = HttpRequest(T("http://shop.example.test/item.html?id=5"), 0, std::nullopt, nullptr,
                           nullptr, nullptr, nullptr, std::nullopt, nullptr, proxy_text);
  EXPECT_EQ(S(body), "through the proxy");
  // For http the proxy gets the full address in the request line; for https below it gets only
  // host and port, with the host in lower case and port 443 filled in.
  EXPECT_EQ(Last(proxy).request_line, "GET http://shop.example.test/item.html?id=5 HTTP/1.1");
  EXPECT_EQ(Last(proxy).Header("Referer"), "http://shop.example.test/item.html?id=5");

  Text response_headers;
  body = HttpRequest(T("HTTPS://Shop.Example.Test/item"), 0, std::nullopt, nullptr, nullptr,
                     nullptr, &response_headers, std::nullopt, nullptr, proxy_text);
  EXPECT_EQ(S(body), "");
  EXPECT_EQ(Last(proxy).request_line, "CONNECT shop.example.test:443 HTTP/1.1");
  // A refused tunnel counts as no response: the proxy's 403 is not delivered, and the variable
  // holds 5000 blanks.
  EXPECT_EQ(S(response_headers), std::string(5000, ' '));

  // An empty port after the colon is accepted as the default one, and the colon disappears from
  // the address sent.
  HttpRequest(T("http://h:/odd-port"), 0, std::nullopt, nullptr, nullptr, nullptr, nullptr,
              std::nullopt, nullptr, proxy_text);
  EXPECT_EQ(Last(proxy).request_line, "GET http://h/odd-port HTTP/1.1");
}

TEST(HttpRequestTest, RedirectsAreFollowedUnlessTold) {
  RecordingServer server([](const RecordedRequest& request) {
    if (request.Target() == "/moved") {
      return Reply{Response("302 Found", {"Location: /here"}, "moved away")};
    }
    return Ok("arrived");
  });
  Text response_headers;
  Bytes body = HttpRequest(T(server.Url("/moved")), 0, std::nullopt, nullptr, nullptr, nullptr,
                           &response_headers);
  EXPECT_EQ(S(body), "arrived");
  // After a redirect the variable holds the headers of the final response, not those of the 302.
  EXPECT_TRUE(S(response_headers).starts_with("HTTP/1.1 200 OK\r\n"));

  // The last argument turns following off, so the 302 itself is delivered with its body. Its
  // header block replaces what the first call left in the same variable.
  body = HttpRequest(T(server.Url("/moved")), 0, std::nullopt, nullptr, nullptr, nullptr,
                     &response_headers, true);
  EXPECT_EQ(S(body), "moved away");
  EXPECT_EQ(S(response_headers),
            "HTTP/1.1 302 Found\r\nLocation: /here\r\nContent-Length: 10\r\nConnection: "
            "close\r\n\r\n");
}

TEST(HttpRequestTest, TheResponseCookiesBecomeTheNewCookieText) {
  RecordingServer server([](const RecordedRequest&) {
    return Reply{Response("200 OK",
                          {"Set-Cookie: a=1; path=/cookies", "set-cookie: b=2",
                           "SET-COOKIE:  c = 3 ; x", "X-Set-Cookie-Note: d=4;", "Set-Cookie:"},
                          "body")};
  });
  Variables variables;
  HttpRequest(T(server.Url("/cookies/set")), 0, std::nullopt, nullptr, &variables.new_cookies,
              nullptr, &variables.response_headers);
  // Each cookie is cut at its first semicolon and trimmed outside, so "  c = 3 ; x" gives "c = 3"
  // with the inner blanks kept. No cookie text was passed, so no merge tightens the separators to
  // ";" as in the next test.
  EXPECT_EQ(S(variables.new_cookies), "a=1; b=2; c = 3; ; ");
  std::string headers = S(variables.response_headers);
  // The server sent "set-cookie" and "SET-COOKIE", but the delivered block spells both names
  // "Set-Cookie". The blanks after the colon stay as they came.
  EXPECT_NE(headers.find("\r\nSet-Cookie: b=2\r\n"), std::string::npos);
  EXPECT_NE(headers.find("\r\nSet-Cookie:  c = 3 ; x\r\n"), std::string::npos);
  EXPECT_NE(headers.find("\r\nX-Set-Cookie-Note: d=4;\r\n"), std::string::npos);
  EXPECT_TRUE(headers.ends_with("\r\n\r\n"));
}

TEST(HttpRequestTest, AGivenCookieTextIsSentAndMergedWithTheResponsesCookies) {
  RecordingServer server([](const RecordedRequest&) {
    return Reply{Response("200 OK", {"Set-Cookie: a=1; path=/", "set-cookie: b=2"}, "body")};
  });
  Text cookies = T("x=9; a=0");
  Text new_cookies;
  HttpRequest(T(server.Url("/merge")), 0, std::nullopt, &cookies, &new_cookies);
  // The text goes out as the caller gave it; the merge happens only after the response.
  EXPECT_EQ(Last(server).Header("Cookie"), "x=9; a=0");
  EXPECT_EQ(S(new_cookies), "a=1;b=2");
  // The response's items first; the old "a" gives way to the new one.
  EXPECT_EQ(S(cookies), "a=1; b=2; x=9");

  // An empty text sends no Cookie line but still collects the response's cookies. The merge also
  // works without a variable for the new cookies.
  Text empty;
  HttpRequest(T(server.Url("/merge")), 0, std::nullopt, &empty);
  EXPECT_EQ(Last(server).HeaderCount("Cookie"), 0);
  EXPECT_EQ(S(empty), "a=1; b=2");
}

TEST(HttpRequestTest, AHeaderBlockOf5000BytesOrMoreIsNotDelivered) {
  // The block of a response with this padding is 4999 bytes long, with one
  // more byte it is 5000; at 4999 it fits together with its zero byte.
  const std::string fixed =
      "HTTP/1.1 200 OK\r\nSet-Cookie: big=1\r\nX-Pad: \r\nContent-Length: "
      "2\r\nConnection: close\r\n\r\n";
  for (std::size_t block_size : {4999u, 5000u, 20000u}) {
    SCOPED_TRACE(block_size);
    // Everything in the block except the padding has a fixed length, so filling up the difference
    // gives exactly the wanted size. The server is declared after the padding and so destroyed
    // before it, which keeps the handler's reference valid.
    std::string padding(block_size - fixed.size(), 'p');
    RecordingServer server([&](const RecordedRequest&) {
      return Reply{Response("200 OK", {"Set-Cookie: big=1", "X-Pad: " + padding}, "ok")};
    });
    Variables variables;
    variables.cookies = T("keep=1");
    Bytes body = HttpRequest(T(server.Url("/big")), 0, std::nullopt, &variables.cookies,
                             &variables.new_cookies, nullptr, &variables.response_headers);
    EXPECT_EQ(S(body), "ok");
    if (block_size < 5000) {
      EXPECT_EQ(variables.response_headers.size(), block_size);
      EXPECT_EQ(S(variables.new_cookies), "big=1");
      continue;
    }
    // The body still arrives, but the cookies are read from the block. Without it there are no new
    // ones, and the caller's text keeps only what it had.
    EXPECT_EQ(S(variables.response_headers), std::string(5000, ' '));
    EXPECT_EQ(S(variables.new_cookies), "");
    EXPECT_EQ(S(variables.cookies), "keep=1");
  }
}

TEST(HttpRequestTest, ARefusedConnectionGivesAnEmptyBodyAndBlankHeaders) {
  std::string address = "http://127.0.0.1:" + std::to_string(test_support::UnusedPort()) + "/x";
  Variables variables;
  // The stale values show that a request which opens but cannot connect still overwrites the
  // output variables. The header text is completed as well, unlike in the failures to open further
  // down.
  variables.new_cookies = T("stale=1");
  variables.response_headers = T("stale");
  Bytes body = HttpRequest(T(address), 0, std::nullopt, nullptr, &variables.new_cookies,
                           &variables.header_text, &variables.response_headers);
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(S(variables.response_headers), std::string(5000, ' '));
  EXPECT_EQ(S(variables.new_cookies), "");
  EXPECT_EQ(S(variables.header_text),
            "Accept: */*\r\nReferer: " + address +
                "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded");
}

TEST(HttpRequestTest, AServerThatClosesMidBodyGivesTheBytesSoFar) {
  const std::string part(2500, 'm');
  RecordingServer server([&](const RecordedRequest&) {
    // The response promises 9000 bytes but carries 2500. The caller gets the short body with no
    // sign in the return value that it was cut.
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9000\r\n\r\n" + part};
  });
  EXPECT_EQ(S(HttpRequest(T(server.Url("/cut")))), part);
}

TEST(HttpRequestTest, AHugeResponseArrivesWhole) {
  std::string content(16 << 20, 'h');
  // The zero byte would cut the body short if its length were ever taken from a terminator.
  content[12345] = '\0';
  RecordingServer server([&](const RecordedRequest&) { return Ok(content); });
  Bytes body = HttpRequest(T(server.Url("/huge")));
  EXPECT_EQ(body.size(), content.size());
  // EXPECT_EQ would print both 16 MiB strings on a mismatch; this form prints just the expression.
  EXPECT_TRUE(S(body) == content);
}

TEST(HttpRequestTest, AServerThatNeverAnswersIsLeftAfterTheTimeOut) {
  // The one-second limit keeps the test short. The object must live until the request returns,
  // because the setting ends with its scope.
  const test_support::ScopedVariable timeout("VANTRELO_HTTP_TIMEOUT_SECONDS", "1");
  RecordingServer server([](const RecordedRequest&) { return Reply{"", true}; });
  Text response_headers;
  Bytes body = HttpRequest(T(server.Url("/silent")), 0, std::nullopt, nullptr, nullptr, nullptr,
                           &response_headers);
  EXPECT_TRUE(body.empty());
  // A time-out looks the same to the caller as a refused connection: an empty body and 5000
  // blanks.
  EXPECT_EQ(S(response_headers), std::string(5000, ' '));
}

TEST(HttpRequestTest, FailuresToOpenTouchNoneOfTheCallersVariables) {
  struct Row {
    std::string address;
    std::optional<std::string> proxy;
  };
  // The addresses have a port that is out of range or negative, a missing host, a blank or control
  // byte in the host, or nothing at all. The last two rows pair a good address with an unusable
  // proxy text.
  const std::vector<Row> rows = {
      {"http://h:99999/", std::nullopt},
      {"http:///path", std::nullopt},
      {"http://a b/", std::nullopt},
      {"", std::nullopt},
      {"http://h\x01/", std::nullopt},
      {"http://h:-5/", std::nullopt},
      {"http://h/", " "},
      {"https://h/", ";"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    // Every variable starts with its own value, so a single write before the address and proxy are
    // accepted would show. That includes completing the header text and merging cookies.
    Variables variables{T("c=1"), T("n=1"), T("X-Mine: 1"), T("old headers"), Bytes("old body")};
    Bytes body = HttpRequest(T(row.address), 1, T("text"), &variables.cookies,
                             &variables.new_cookies, &variables.header_text,
                             &variables.response_headers, true, &variables.body_bytes,
                             row.proxy ? std::optional<Text>(T(*row.proxy)) : std::nullopt);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(S(variables.cookies), "c=1");
    EXPECT_EQ(S(variables.new_cookies), "n=1");
    EXPECT_EQ(S(variables.header_text), "X-Mine: 1");
    EXPECT_EQ(S(variables.response_headers), "old headers");
    EXPECT_EQ(S(variables.body_bytes), "old body");
  }
}

TEST(HttpRequestTest, LineBreaksInTheAddressOrCookieTextStartNoLine) {
  RecordingServer server([](const RecordedRequest&) { return Ok("ok"); });
  std::string address = server.Url("/a b\x01?q=1\r\nX-Injected: address");
  Text cookies = T("a=1\r\nX-Injected: cookie");
  Text header_text;
  EXPECT_EQ(S(HttpRequest(T(address), 0, std::nullopt, &cookies, nullptr, &header_text)), "ok");
  RecordedRequest request = Last(server);
  // The address ends at its first line break. In the request line the blank and the control byte
  // are escaped, while the Referer line below carries the shortened address unescaped.
  EXPECT_EQ(request.request_line, "GET /a%20b%01?q=1 HTTP/1.1");
  EXPECT_EQ(request.HeaderCount("X-Injected"), 0);
  EXPECT_EQ(request.Header("Referer"), server.Url("/a b\x01?q=1"));
  // The cookie text is cut at its first line break too, so only "a=1" is sent.
  EXPECT_EQ(request.Header("Cookie"), "a=1");
  for (const std::string& line : request.header_lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST(HttpRequestTest, StraySemicolonsInTheCookieTextAreSentAsGiven) {
  RecordingServer server([](const RecordedRequest&) {
    return Reply{Response("200 OK", {"Set-Cookie: n=2; path=/"}, "ok")};
  });
  for (std::string text : {";", " ; ; ", ";;a=1;;", "a=1; ;b", "=;=", "a"}) {
    SCOPED_TRACE(text);
    Text cookies = T(text);
    Text new_cookies;
    EXPECT_EQ(S(HttpRequest(T(server.Url("/semicolons")), 0, std::nullopt, &cookies, &new_cookies)),
              "ok");
    // The comparison starts from the original text because the merge has already rewritten cookies
    // by now. Only outer blanks are gone: " ; ; " is recorded as "; ;".
    EXPECT_EQ(Last(server).Header("Cookie"), std::string(TrimSpaces(T(text)).view()));
    EXPECT_EQ(S(new_cookies), "n=2");
    EXPECT_NE(S(cookies).find("n=2"), std::string::npos);
  }
}

TEST(HttpRequestTest, WithoutACookieTextTheSharedStoreServesTheRequest) {
  RecordingServer server([](const RecordedRequest& request) {
    if (request.Target().starts_with("/store/set")) {
      // Cookies are not kept apart by port, so the path keeps this one out of requests that other
      // tests send to 127.0.0.1.
      return Reply{Response("200 OK", {"Set-Cookie: store_a=1; Path=/store"}, "set")};
    }
    if (request.Target().starts_with("/store/own")) {
      return Reply{Response("200 OK", {"Set-Cookie: store_b=2; Path=/store"}, "own")};
    }
    return Ok("plain");
  });
  // This call has to come first, because it puts store_a into the shared store that the next
  // request reads.
  rt::GetHttpFile(T(server.Url("/store/set")));
  HttpRequest(T(server.Url("/store/without")));
  EXPECT_EQ(Last(server).Header("Cookie"), "store_a=1");

  // A given cookie text replaces the store in both directions: store_a is not sent, and store_b
  // from the response is not saved. The final check proves the second part, as it sends store_a
  // alone.
  Text cookies = T("mine=1");
  HttpRequest(T(server.Url("/store/own")), 0, std::nullopt, &cookies);
  EXPECT_EQ(Last(server).Header("Cookie"), "mine=1");
  EXPECT_EQ(Last(server).HeaderCount("Cookie"), 1);
  rt::GetHttpFile(T(server.Url("/store/check")));
  EXPECT_EQ(Last(server).Header("Cookie"), "store_a=1");
}

}  // namespace
}  // namespace vorpek
