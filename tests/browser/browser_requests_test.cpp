// What the embedded browser sends: its user agent on every request, and the
// cookies it shares both ways with the downloader's reads.
#include <QTest>
#include <ctime>
#include <filesystem>
#include <functional>

#include "runtime/internet/cookie_store.h"
#include "runtime/internet/internet.h"
#include "tests/browser/browser_fixture.h"

namespace test_browser {
namespace {

using vorpek::BrowserLoginMode;

// Served under the title 我的阿里, this body makes the window in mode 1 close by itself with the
// result 1. The tests here use it to end a run as a successful sign-in.
const char kSignedIn[] = "<div id=\"alibar\"><a>查看你的消息</a><span>消息</span></div>";

// The result points into the caller's vector and is valid only as long as that vector; nullptr
// when no cookie has the name. The first match wins, whatever its domain or path.
const rt::CookieRecord* FindCookie(const std::vector<rt::CookieRecord>& cookies,
                                   const std::string& name) {
  for (const rt::CookieRecord& cookie : cookies) {
    if (cookie.name == name) return &cookie;
  }
  return nullptr;
}

TEST_F(BrowserWindowTest, EveryBrowserRequestCarriesTheUserAgentAndTheReadsKeepTheirOwn) {
  // One page covers the different kinds of load: an image, a frame, a script request and a
  // navigation. The script moves to /member only once /data has arrived, so the run cannot end
  // before that request was made.
  Serve("/signin",
        HtmlReply(GbkPage("登录",
                          "<img src=\"/image.png\"><iframe src=\"/frame\"></iframe>"
                          "<script>var x=new XMLHttpRequest();x.open('GET','/data');"
                          "x.onload=function(){location.href='/member'};x.send()</script>")));
  Serve("/frame", HtmlReply(GbkPage("框", "<p>frame</p>")));
  Serve("/data", Reply{test_support::Response("200 OK", {"Content-Type: text/plain"}, "d")});
  Serve("/member", HtmlReply(GbkPage("我的阿里", kSignedIn)));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  // Copied before the read below, so the list holds browser requests alone.
  const std::vector<RecordedRequest> browser_requests = server_.Requests();
  rt::GetHttpFile(Text::FromBytes(server_.Url("/read")));

  // The loop compares the header with this same constant and could not notice a changed constant;
  // the length check can.
  ASSERT_EQ(std::string_view(vorpek::kBrowserUserAgent).size(), 110u);
  std::vector<std::string> paths;
  for (const RecordedRequest& request : browser_requests) {
    paths.push_back(PathOf(request.Target()));
    EXPECT_EQ(request.Header("User-Agent"), vorpek::kBrowserUserAgent) << request.Target();
    // Header gives one value, so a second User-Agent line would go unseen without the count.
    EXPECT_EQ(request.HeaderCount("User-Agent"), 1) << request.Target();
  }
  // The loop above would also pass if a part of the page had never been requested. Further
  // requests of the engine's own do no harm here.
  for (const char* path : {"/signin", "/image.png", "/frame", "/data", "/member"}) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
  }
  const std::vector<RecordedRequest> reads = RequestsFor("/read");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
}

TEST_F(BrowserWindowTest, CookiesSetOnTheSignInPageAreSentByTheNextRead) {
  // Three cookies that differ in how they are made and how far they reach: one from the script, a
  // lasting HttpOnly one for the whole host, and a session cookie limited to /member.
  Serve("/signin", HtmlReply(GbkPage("登录",
                                     "<script>document.cookie='script_cookie=s2; path=/';"
                                     "setTimeout(function(){location.href='/member'},50)</script>"),
                             {"Set-Cookie: header_cookie=h1; Path=/; Max-Age=3600; HttpOnly",
                              "Set-Cookie: session_cookie=s1; Path=/member"}));
  Serve("/member", HtmlReply(GbkPage("我的阿里", kSignedIn)));
  BrowserLoginMode = 1;
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(Show(Text()), 1);
  // /read lies outside /member, so the session cookie must be missing here and present on
  // /member/read below. Nothing is served at either path, but only the request's header counts.
  const std::string cookies = CookiesOfARead("/read");
  EXPECT_NE(cookies.find("header_cookie=h1"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("script_cookie=s2"), std::string::npos) << cookies;
  EXPECT_EQ(cookies.find("session_cookie"), std::string::npos) << cookies;
  EXPECT_NE(CookiesOfARead("/member/read").find("session_cookie=s1"), std::string::npos);

  // With what the engine knew of them.
  const std::vector<rt::CookieRecord> stored = rt::SharedCookies();
  const rt::CookieRecord* header_cookie = FindCookie(stored, "header_cookie");
  ASSERT_NE(header_cookie, nullptr);
  EXPECT_EQ(header_cookie->domain, "127.0.0.1");
  // The header named no Domain, so the cookie belongs to this host alone.
  EXPECT_FALSE(header_cookie->include_subdomains);
  EXPECT_EQ(header_cookie->path, "/");
  EXPECT_TRUE(header_cookie->http_only);
  EXPECT_FALSE(header_cookie->secure);
  // The cookie was set at some moment between before and now, so its expiry lies between before +
  // 3600 and now + 3600, with 5 seconds allowed on each side.
  EXPECT_GE(header_cookie->expires, before + 3600 - 5);
  EXPECT_LE(header_cookie->expires, std::time(nullptr) + 3600 + 5);
  const rt::CookieRecord* session_cookie = FindCookie(stored, "session_cookie");
  ASSERT_NE(session_cookie, nullptr);
  EXPECT_EQ(session_cookie->path, "/member");
  // A cookie without Max-Age or Expires is stored with 0, which means it has no end date; -1 is
  // what removes a cookie.
  EXPECT_EQ(session_cookie->expires, 0);
  EXPECT_FALSE(session_cookie->http_only);
}

TEST_F(BrowserWindowTest, CookiesOfTheSharedStoreAreSentByTheFirstBrowserRequest) {
  rt::CookieRecord host_cookie{.domain = "127.0.0.1", .name = "before_window", .value = "b1"};
  ASSERT_TRUE(rt::StoreSharedCookie(host_cookie));
  // The counterpart: its path does not cover /signin, so handing over the whole store must not
  // send it there.
  rt::CookieRecord other_path{
      .domain = "127.0.0.1", .path = "/elsewhere", .name = "other_path", .value = "o1"};
  ASSERT_TRUE(rt::StoreSharedCookie(other_path));
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kSignedIn)));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  const std::vector<RecordedRequest> requests = RequestsFor("/signin");
  ASSERT_FALSE(requests.empty());
  // The very first request is the one that counts: it shows the store reached the engine before
  // the page was asked for.
  const std::string cookies = requests[0].Header("Cookie");
  EXPECT_NE(cookies.find("before_window=b1"), std::string::npos) << cookies;
  EXPECT_EQ(cookies.find("other_path"), std::string::npos) << cookies;
}

TEST_F(BrowserWindowTest, CookiesThePageDeletesAreNoLongerSent) {
  // Two cookies for the two ways of deleting, and a third that must survive.
  ASSERT_TRUE(rt::StoreSharedCookie({.domain = "127.0.0.1", .name = "by_header", .value = "1"}));
  ASSERT_TRUE(rt::StoreSharedCookie({.domain = "127.0.0.1", .name = "by_script", .value = "2"}));
  ASSERT_TRUE(rt::StoreSharedCookie({.domain = "127.0.0.1", .name = "kept", .value = "3"}));
  // Both deletions use an expiry date in the past, one in the script and one in the response
  // header.
  Serve("/signin",
        HtmlReply(GbkPage("登录",
                          "<script>document.cookie="
                          "'by_script=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/';"
                          "setTimeout(function(){location.href='/member'},50)</script>"),
                  {"Set-Cookie: by_header=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}));
  Serve("/member", HtmlReply(GbkPage("我的阿里", kSignedIn)));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  const std::string cookies = CookiesOfARead("/read");
  EXPECT_EQ(cookies.find("by_header"), std::string::npos) << cookies;
  EXPECT_EQ(cookies.find("by_script"), std::string::npos) << cookies;
  // Without this check, a store that had simply been emptied would pass too.
  EXPECT_NE(cookies.find("kept=3"), std::string::npos) << cookies;
}

TEST_F(BrowserWindowTest, CookiesTheReadsChangeBetweenOpeningsReachTheBrowser) {
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kSignedIn), {"Set-Cookie: token=first; Path=/"}));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  // The downloader's reads replace one cookie and end another meanwhile.
  ASSERT_TRUE(rt::StoreSharedCookie({.domain = "127.0.0.1", .name = "token", .value = "second"}));
  // Served again without Set-Cookie, so from here on only the store decides what token is.
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kSignedIn)));
  EXPECT_EQ(Show(Text()), 1);
  const std::vector<RecordedRequest> requests = RequestsFor("/signin");
  ASSERT_EQ(requests.size(), 2u);
  // The whole header is compared, so an old token=first sent along with the new one would fail.
  EXPECT_EQ(requests[1].Header("Cookie"), "token=second");
  // A negative expiry removes the cookie from the store, as SetUp does to empty it.
  ASSERT_TRUE(
      rt::StoreSharedCookie({.domain = "127.0.0.1", .expires = -1, .name = "token", .value = ""}));
  EXPECT_EQ(Show(Text()), 1);
  const std::vector<RecordedRequest> third = RequestsFor("/signin");
  ASSERT_EQ(third.size(), 3u);
  // No Cookie header at all may be sent: a copy left in the engine from the earlier openings would
  // show here.
  EXPECT_EQ(third[2].HeaderCount("Cookie"), 0) << third[2].Header("Cookie");
}

// The files below `folder` whose names `wanted` accepts.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder,
                                    const std::function<bool(const std::string&)>& wanted) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error_code forms nothing is thrown. A folder that does not exist yet gives the end
  // iterator and so an empty list, and a failing step ends the walk with what was found so far.
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    // Only the last part of the path is tested, but the full path is returned, for the failure
    // message.
    if (wanted(entry->path().filename().string())) found.push_back(entry->path().string());
  }
  return found;
}

TEST_F(BrowserWindowTest, EngineKeepsItsCacheInTheCacheHomeAndNoCookieFile) {
  // Max-Age makes this a lasting cookie, the kind a browser would normally write to disk, and
  // Cache-Control allows the page to be cached.
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kSignedIn),
                             {"Set-Cookie: kept_in_store=1; Path=/; Max-Age=3600",
                              "Cache-Control: max-age=3600"}));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  // The variable must be set for the test run, since a path cannot be built from a null pointer.
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / "vantrelo";
  // The cache writes its entries a little after the page has come.
  const auto is_entry = [](const std::string& name) { return name.ends_with("_0"); };
  // Up to 100 rounds of 20 ms. QTest::qWait keeps the event loop running, which a plain sleep
  // would stop.
  for (int round = 0; round < 100 && FilesBelow(folder / "Cache", is_entry).empty(); ++round) {
    QTest::qWait(20);
  }
  EXPECT_FALSE(FilesBelow(folder / "Cache", is_entry).empty());
  // A part of the name is enough, so a journal beside Chromium's Cookies database is found as
  // well.
  const std::vector<std::string> cookie_files = FilesBelow(
      folder, [](const std::string& name) { return name.find("Cookies") != std::string::npos; });
  EXPECT_TRUE(cookie_files.empty()) << cookie_files.front();
  // The cookie was not lost: it is in the shared store instead of a file of the engine's.
  EXPECT_NE(FindCookie(rt::SharedCookies(), "kept_in_store"), nullptr);
}

}  // namespace
}  // namespace test_browser
