// The shared cookie store: shared across reads within a process, kept in
// the per-user file across processes. Each test scopes its cookies to a path
// of its own, so the tests of one program never see each other's cookies.
#include "runtime/internet/cookie_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/internet/internet.h"
#include "runtime/internet/wininet.h"
#include "tests/internet/wininet_exchange.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_server.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace rt;
using test_support::Ok;
using test_support::RecordedRequest;
using test_support::RecordingServer;
using test_support::Reply;
using test_support::Response;

// Answers ".../set..." with the cookies in its query ("?a=1;Path=/x" sets
// one per "&"), anything else with "plain".
Reply CookieHandler(const RecordedRequest& request) {
  // "/set?a=1;+Path=/x&b=2" is answered with two header lines, "Set-Cookie: a=1; Path=/x" and
  // "Set-Cookie: b=2". The "&" parts cookies, the ";" stays inside one, and "+" stands for the
  // space that a request line cannot carry.
  std::string target = request.Target();
  std::size_t query = target.find('?');
  if (target.find("/set") == std::string::npos || query == std::string::npos) return Ok("plain");
  std::vector<std::string> lines;
  std::stringstream cookies(target.substr(query + 1));
  std::string cookie;
  while (std::getline(cookies, cookie, '&')) {
    std::replace(cookie.begin(), cookie.end(), '+', ' ');
    lines.push_back("Set-Cookie: " + cookie);
  }
  return Reply{Response("200 OK", lines, "set")};
}

std::string Read(const std::string& address) {
  // The body is copied into the string before the temporary it is viewed through goes away at the
  // end of the statement.
  return std::string(GetHttpFile(Text::FromBytes(address)).view());
}

// One GET through the internet functions with `flags`.
void RequestWithFlags(const RecordingServer& server, const std::string& path, DWORD flags) {
  // Nothing is returned: the tests judge these requests by what the server recorded and by what
  // the store then holds.
  test_support::RequestPlan plan;
  plan.port = server.port();
  plan.path = path;
  plan.flags = flags;
  test_support::Perform(plan);
}

// The "name=value" items of a Cookie header, in name order (curl sends them
// in an order of its own).
std::vector<std::string> SortedItems(const std::string& header) {
  std::vector<std::string> items;
  // For "b=2; a=1" the first separator is at 3, which gives "b=2" and moves begin to 5. No other
  // is found, so the rest, "a=1", is the last item, and begin lands past the end, which stops the
  // loop. An empty header gives no items.
  std::size_t begin = 0;
  while (begin < header.size()) {
    std::size_t end = header.find("; ", begin);
    if (end == std::string::npos) end = header.size();
    items.push_back(header.substr(begin, end - begin));
    begin = end + 2;
  }
  std::sort(items.begin(), items.end());
  return items;
}

bool HasCookieNamed(const std::string& name) {
  // One list is held in a variable so that both iterators below belong to the same vector.
  std::vector<CookieRecord> cookies = SharedCookies();
  return std::any_of(cookies.begin(), cookies.end(),
                     [&](const CookieRecord& cookie) { return cookie.name == name; });
}

TEST(CookieStoreTest, ACookieSetByOneReadIsSentByTheNext) {
  RecordingServer server(CookieHandler);
  EXPECT_EQ(Read(server.Url("/shared/set?shared_a=1;+Path=/shared")), "set");
  EXPECT_EQ(Read(server.Url("/shared/check")), "plain");
  std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].HeaderCount("Cookie"), 0);
  EXPECT_EQ(requests[1].Header("Cookie"), "shared_a=1");
  // The whole header list is compared, so this pins the order and spelling of every line as well
  // as the place of Cookie among them.
  std::vector<std::string> expected = {
      "Host: " + server.HostAndPort(),
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", "Cookie: shared_a=1",
      "Accept: */*", "Connection: Keep-Alive"};
  EXPECT_EQ(requests[1].header_lines, expected);
}

TEST(CookieStoreTest, TheInternetFunctionsUseTheStoreUnlessTheyAreToldNotTo) {
  RecordingServer server(CookieHandler);
  Read(server.Url("/flags/set?flags_a=1;+Path=/flags"));
  // INTERNET_FLAG_RELOAD asks for the server's copy instead of a cached one, so that each request
  // shows up in the server's record.
  RequestWithFlags(server, "/flags/with-store", INTERNET_FLAG_RELOAD);
  RequestWithFlags(server, "/flags/without-store", INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES);
  RequestWithFlags(server, "/flags/set?flags_b=2;+Path=/flags",
                   INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES);
  RequestWithFlags(server, "/flags/set?flags_c=3;+Path=/flags", INTERNET_FLAG_RELOAD);
  Read(server.Url("/flags/check"));
  std::vector<RecordedRequest> requests = server.Requests();
  // The requests are, from 0: set a, with the store, without it, set b without it, set c, and the
  // last check. The indexes below depend on this order.
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[1].Header("Cookie"), "flags_a=1");
  EXPECT_EQ(requests[2].HeaderCount("Cookie"), 0);
  // flags_b is absent because a request with INTERNET_FLAG_NO_COOKIES neither sends cookies nor
  // keeps those in its answer.
  EXPECT_EQ(requests[5].Header("Cookie"), "flags_c=3; flags_a=1");
  EXPECT_FALSE(HasCookieNamed("flags_b"));
  EXPECT_TRUE(HasCookieNamed("flags_c"));
}

TEST(CookieStoreTest, CookiesGoInAndOutAsRecords) {
  RecordingServer server(CookieHandler);
  Read(server.Url("/records/set?records_a=x;+Path=/records;+HttpOnly;+Max-Age=3600"));
  std::vector<CookieRecord> cookies = SharedCookies();
  auto found = std::find_if(cookies.begin(), cookies.end(),
                            [](const CookieRecord& cookie) { return cookie.name == "records_a"; });
  ASSERT_NE(found, cookies.end());
  // A copy is needed because cookies is assigned again below, which makes the iterator found
  // invalid.
  const CookieRecord from_server = *found;
  EXPECT_EQ(found->domain, "127.0.0.1");
  EXPECT_FALSE(found->include_subdomains);
  EXPECT_EQ(found->path, "/records");
  EXPECT_TRUE(found->http_only);
  EXPECT_FALSE(found->secure);
  // The answer gave a Max-Age in seconds, but the record holds a point in time, so it is compared
  // with the clock.
  EXPECT_GT(found->expires, std::time(nullptr));
  EXPECT_EQ(found->value, "x");

  // An expiry of 0 makes this a session cookie, so it is current although the number lies in the
  // past.
  CookieRecord from_browser{"127.0.0.1", false, "/records", false, false, 0, "records_b", "y z"};
  EXPECT_TRUE(StoreSharedCookie(from_browser));
  cookies = SharedCookies();
  EXPECT_NE(std::find(cookies.begin(), cookies.end(), from_browser), cookies.end());
  Read(server.Url("/records/check"));
  EXPECT_EQ(server.Requests().back().Header("Cookie"), "records_b=y z; records_a=x");

  // There is no separate call for removal: storing the same cookie with an expiry already past
  // takes it out. Domain, path and name come from the server's record so that they match exactly.
  CookieRecord removal = from_server;
  removal.expires = std::time(nullptr) - 10;
  EXPECT_TRUE(StoreSharedCookie(removal));
  EXPECT_FALSE(HasCookieNamed("records_a"));
  EXPECT_TRUE(HasCookieNamed("records_b"));
}

TEST(CookieStoreTest, AStoredCookieReplacesTheOneOfTheSameDomainSubdomainsPathAndName) {
  // Returns every record of that name, so a duplicate left behind by a failed replacement would
  // show up.
  auto named = [](const std::string& name) {
    std::vector<CookieRecord> found;
    for (const CookieRecord& cookie : SharedCookies()) {
      if (cookie.name == name) found.push_back(cookie);
    }
    return found;
  };
  const std::int64_t later = std::time(nullptr) + 3600;
  CookieRecord domain_wide{"identity.test", true,  "/identity", false,
                           false,           later, "identity",  "1"};
  ASSERT_TRUE(StoreSharedCookie(domain_wide));
  // Only the value changes, and the value is not part of a cookie's identity, so the second store
  // must replace the first.
  domain_wide.value = "2";
  ASSERT_TRUE(StoreSharedCookie(domain_wide));
  EXPECT_EQ(named("identity"), std::vector<CookieRecord>{domain_wide});

  CookieRecord host_only = domain_wide;
  // The subdomain flag is part of the identity, so this record stands beside the domain-wide one
  // instead of replacing it.
  host_only.include_subdomains = false;
  host_only.value = "3";
  ASSERT_TRUE(StoreSharedCookie(host_only));
  std::vector<CookieRecord> both = named("identity");
  EXPECT_EQ(both.size(), 2u);
  EXPECT_NE(std::find(both.begin(), both.end(), domain_wide), both.end());
  EXPECT_NE(std::find(both.begin(), both.end(), host_only), both.end());

  // 1 is a moment long past and removes the cookie; 0 would turn it into a session cookie instead.
  // The domain-wide one must survive this.
  host_only.expires = 1;
  ASSERT_TRUE(StoreSharedCookie(host_only));
  EXPECT_EQ(named("identity"), std::vector<CookieRecord>{domain_wide});
}

// A browser shows a domain cookie with a leading "."; stored so, it must
// still reach the domain's own host.
TEST(CookieStoreTest, ADottedDomainReachesItsOwnHost) {
  RecordingServer server(CookieHandler);
  ASSERT_TRUE(StoreSharedCookie({".localhost", true, "/dotted", false, false, 0, "dotted_a", "1"}));
  ASSERT_TRUE(StoreSharedCookie({"localhost", true, "/dotted", false, false, 0, "dotted_b", "2"}));
  // The address names localhost, because the cookies are bound to that name and would not match a
  // numeric host.
  EXPECT_EQ(Read("http://localhost:" + std::to_string(server.port()) + "/dotted/check"), "plain");
  ASSERT_EQ(server.Requests().size(), 1u);
  std::string sent = server.Requests()[0].Header("Cookie");
  EXPECT_NE(sent.find("dotted_a=1"), std::string::npos) << sent;
  EXPECT_NE(sent.find("dotted_b=2"), std::string::npos) << sent;
  for (const CookieRecord& cookie : SharedCookies()) {
    if (!cookie.name.starts_with("dotted_")) continue;
    // The leading "." is taken off when the cookie is stored, so both records come back with the
    // same domain.
    EXPECT_EQ(cookie.domain, "localhost");
  }
}

TEST(CookieStoreTest, RecordsThatWouldBreakTheFileAreRefused) {
  // The file keeps one cookie to a line with tabs between the fields. A tab inside a field would
  // shift the ones after it, and a line break would start another line. A domain of nothing but
  // dots is refused like an empty one. The last value passes its length of 3 to keep the zero
  // byte.
  const std::vector<CookieRecord> refused = {
      {"", false, "/", false, false, 0, "n", "v"},
      {"..", true, "/", false, false, 0, "n", "v"},
      {"h.test", false, "/", false, false, 0, "", "v"},
      {"h.test", false, "/", false, false, 0, "n", "v\tw"},
      {"h.test", false, "/", false, false, 0, "n\r\nX", "v"},
      {"h.test", false, "/\n", false, false, 0, "n", "v"},
      {"h\t.test", false, "/", false, false, 0, "n", "v"},
      {"h.test", false, "/", false, false, 0, "n", std::string("v\0w", 3)},
  };
  for (const CookieRecord& cookie : refused) {
    SCOPED_TRACE(cookie.name + "=" + cookie.value);
    EXPECT_FALSE(StoreSharedCookie(cookie));
  }
}

// The tests below need a store of their own from the start: each runs the
// HTTP read in a child process with its own XDG_DATA_HOME.
class CookieStoreFileTest : public testing::Test {
 protected:
  // Follows from ChildOptions and Fetch, which point XDG_DATA_HOME at this test's own folder.
  std::string FilePath() const { return home_.path() + "/vantrelo/cookies.txt"; }

  test_support::ProcessOptions ChildOptions() const {
    test_support::ProcessOptions options;
    options.set_variables = {{"XDG_DATA_HOME", home_.path()}};
    return options;
  }

  // Returns only after the child has ended, so the file can be examined right away. Addresses in
  // one call share a process and its session cookies; separate calls share only the file.
  void Fetch(const std::vector<std::string>& addresses) {
    std::vector<std::string> arguments = {"fetch"};
    arguments.insert(arguments.end(), addresses.begin(), addresses.end());
    test_support::ChildResult result =
        test_support::RunChild(COOKIE_STORE_CHILD, arguments, {{"XDG_DATA_HOME", home_.path()}});
    EXPECT_EQ(result.exit_status, 0);
  }

  // A file that cannot be opened gives an empty string, so a test looking for a cookie in it fails
  // instead of crashing. Binary mode keeps each byte as it is.
  static std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  static void Write(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  // The test framework builds a new fixture for each test, so every test starts with an empty
  // folder and a server without recorded requests.
  test_support::TemporaryFolder home_;
  RecordingServer server_{CookieHandler};
};

TEST_F(CookieStoreFileTest, APersistentCookieOutlivesTheProcessASessionCookieDoesNot) {
  // The two cookies differ in that only "kept" has a Max-Age; "session" has no expiry and so must
  // not reach the file.
  Fetch({server_.Url("/set?kept=1;+Max-Age=86400&session=2")});
  struct stat status {};
  ASSERT_EQ(stat(FilePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((home_.path() + "/vantrelo").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  std::string content = Content(FilePath());
  EXPECT_NE(content.find("\tkept\t1"), std::string::npos);
  EXPECT_EQ(content.find("session"), std::string::npos);

  Fetch({server_.Url("/check")});
  // The second Fetch was a new process, so the cookie it sent can only have come from the file.
  ASSERT_EQ(server_.Requests().size(), 2u);
  EXPECT_EQ(server_.Requests()[1].Header("Cookie"), "kept=1");
}

TEST_F(CookieStoreFileTest, ASessionCookieLastsWhileTheProcessRuns) {
  // Both addresses go to one child. Split over two calls, the second read would send no cookie.
  Fetch({server_.Url("/set?session=2"), server_.Url("/check")});
  ASSERT_EQ(server_.Requests().size(), 2u);
  EXPECT_EQ(server_.Requests()[1].Header("Cookie"), "session=2");
}

TEST_F(CookieStoreFileTest, ADamagedFileIsLeftAloneUntilACookieArrives) {
  const std::vector<std::string> damaged = {
      "127.0.0.1\tMAYBE\t/\tFALSE\t0\told\t1\n",
      "127.0.0.1\tFALSE\t/\tFALSE\tsoon\told\t1\n",
      std::string("127.0.0.1\tFALSE\t/\tFALSE\t0\told\t1\0\n", 33),
      "\x89PNG\r\n\x1a\n",
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    Write(FilePath(), content);
    // The server's record grows from row to row, so this is the index of the row's first request:
    // 0 for the first row, 2 for the second.
    std::size_t before = server_.Requests().size();
    Fetch({server_.Url("/plain")});
    // A read whose answer sets no cookie must not rewrite the file, even one without a single
    // usable line.
    EXPECT_EQ(Content(FilePath()), content);
    EXPECT_EQ(server_.Requests()[before].HeaderCount("Cookie"), 0);
    // A cookie that has to be kept does cause a write, and the new file holds it without the
    // damaged line.
    Fetch({server_.Url("/set?fresh=1;+Max-Age=600")});
    std::string rewritten = Content(FilePath());
    EXPECT_NE(rewritten.find("\tfresh\t1"), std::string::npos);
    EXPECT_EQ(rewritten.find("old"), std::string::npos);
  }
}

TEST_F(CookieStoreFileTest, AGoodFileIsReadWithCommentsAndBlankLines) {
  long long later = static_cast<long long>(std::time(nullptr)) + 3600;
  Write(FilePath(), "# Netscape HTTP Cookie File\n\n#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t" +
                        std::to_string(later) + "\tfrom_file\t1\r\n127.0.0.1\tFALSE\t/\tFALSE\t" +
                        std::to_string(later) + "\tsecond\t\n");
  Fetch({server_.Url("/check")});
  // "from_file" stands behind "#HttpOnly_" and is still sent, its "\r" does not end up in the
  // value, and an empty value goes out as "second=".
  EXPECT_EQ(server_.Requests()[0].Header("Cookie"), "from_file=1; second=");
}

TEST_F(CookieStoreFileTest, AFileThatCannotBeReadCountsAsEmpty) {
  // A folder in the file's place cannot be read by anyone, the superuser
  // included; it is neither read nor replaced.
  std::filesystem::create_directories(FilePath());
  Fetch({server_.Url("/check"), server_.Url("/set?fresh=1;+Max-Age=600"), server_.Url("/check")});
  ASSERT_EQ(server_.Requests().size(), 3u);
  EXPECT_EQ(server_.Requests()[0].HeaderCount("Cookie"), 0);
  // The cookie could not be written to the file, yet the same process still sends it from memory.
  EXPECT_EQ(server_.Requests()[2].Header("Cookie"), "fresh=1");
  EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
  if (geteuid() == 0) return;  // the superuser reads a file of any mode
  std::filesystem::remove(FilePath());
  Write(FilePath(), "127.0.0.1\tFALSE\t/\tFALSE\t0\tsecret\t1\n");
  // Mode 0 takes away even the owner's right to read, so the cookie inside must not be sent.
  chmod(FilePath().c_str(), 0);
  Fetch({server_.Url("/check")});
  EXPECT_EQ(server_.Requests().back().HeaderCount("Cookie"), 0);
}

// One damaged line costs no other cookie: the good ones are sent, and kept
// when the file is next written; the damaged lines are not written again,
// nor the session cookie, which lasts only while that process runs.
TEST_F(CookieStoreFileTest, GoodCookiesOutliveTheDamagedLinesBesideThem) {
  using namespace std::string_literals;
  const std::string later = std::to_string(static_cast<long long>(std::time(nullptr)) + 3600);
  const std::string first = "127.0.0.1\tFALSE\t/\tFALSE\t" + later + "\tfirst\t1";
  const std::string second = "127.0.0.1\tFALSE\t/\tFALSE\t" + later + "\tsecond\t2";
  // The s suffix stands on the two pieces with a zero byte, which would otherwise end there. The
  // session line has an expiry of 0, so it is loaded and sent but left out when the file is
  // written again.
  Write(FilePath(), "# Netscape HTTP Cookie File\n" + first + "\nnot a cookie line\n" +
                        "# a comment with a \0 zero byte\n"s +
                        "127.0.0.1\tFALSE\t/\tFALSE\t0\tzeroed\t1\0\n"s +
                        "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\t3\n" +
                        "127.0.0.1\tMAYBE\t/\tFALSE\t0\tmaybe\t4\n" + second + "\n");
  Fetch({server_.Url("/check")});
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(SortedItems(server_.Requests()[0].Header("Cookie")),
            (std::vector<std::string>{"first=1", "second=2", "session=3"}));

  Fetch({server_.Url("/set?fresh=1;+Max-Age=600"), server_.Url("/check")});
  EXPECT_EQ(SortedItems(server_.Requests().back().Header("Cookie")),
            (std::vector<std::string>{"first=1", "fresh=1", "second=2", "session=3"}));
  std::string content = Content(FilePath());
  EXPECT_NE(content.find(first + "\n"), std::string::npos) << content;
  EXPECT_NE(content.find(second + "\n"), std::string::npos) << content;
  EXPECT_NE(content.find("\tfresh\t1\n"), std::string::npos) << content;
  // "zero" covers both the comment and the cookie named "zeroed", so comments are shown not to be
  // carried over either.
  for (const char* gone : {"not a cookie", "zero", "session", "maybe"}) {
    EXPECT_EQ(content.find(gone), std::string::npos) << gone;
  }
  struct stat status {};
  ASSERT_EQ(stat(FilePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Every process loads the file before any of them writes it: the server
// holds each answer until all the requests have come.
TEST_F(CookieStoreFileTest, ProcessesStoringCookiesAtOnceKeepEveryCookie) {
  constexpr int kProcesses = 12;
  // The handler captures by value, so it shares the mutex, the condition and the count through
  // these pointers, however often it is copied.
  auto waiting = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
  auto arrived = std::make_shared<int>(0);
  RecordingServer server([=](const RecordedRequest& request) {
    std::unique_lock lock(waiting->first);
    ++*arrived;
    waiting->second.notify_all();
    // Waiting releases the mutex, which lets the other requests in to be counted. The limit of 30
    // seconds keeps a child that never comes from blocking the rest for good.
    waiting->second.wait_for(lock, std::chrono::seconds(30),
                             [&] { return *arrived >= kProcesses; });
    return CookieHandler(request);
  });
  std::vector<std::unique_ptr<test_support::SpawnedProcess>> children;
  // All children are started before any is waited for. Waiting inside this loop would hold up the
  // first one, since its answer depends on the others' requests.
  for (int index = 0; index < kProcesses; ++index) {
    std::string cookie = "racer" + std::to_string(index) + "=" + std::to_string(index);
    children.push_back(std::make_unique<test_support::SpawnedProcess>(
        COOKIE_STORE_CHILD,
        std::vector<std::string>{"fetch", server.Url("/set?" + cookie + ";+Max-Age=3600")},
        ChildOptions()));
  }
  for (auto& child : children) EXPECT_EQ(child->WaitForExit(test_support::kChildBound), 0);
  EXPECT_EQ(*arrived, kProcesses);
  std::string content = Content(FilePath());
  for (int index = 0; index < kProcesses; ++index) {
    // The tabs and the newline make the match exact: "\tracer1\t1\n" is not found in the line of
    // racer11.
    std::string line_end = "\tracer" + std::to_string(index) + "\t" + std::to_string(index) + "\n";
    EXPECT_NE(content.find(line_end), std::string::npos) << line_end << content;
  }
}

// The remover loaded the file before the other process stored its cookie;
// its write neither brings back what it removed nor drops what it never saw.
TEST_F(CookieStoreFileTest, ACookieOneProcessRemovesStaysRemovedWhileAnotherStores) {
  const std::string later = std::to_string(static_cast<long long>(std::time(nullptr)) + 3600);
  Write(FilePath(), "127.0.0.1\tFALSE\t/\tFALSE\t" + later + "\tdoomed\t1\n" +
                        "127.0.0.1\tFALSE\t/\tFALSE\t" + later + "\tkept\t2\n");
  const std::string loaded = home_.path() + "/loaded";
  const std::string go = home_.path() + "/go";
  // The remover signals once it has loaded "doomed" and "kept", then waits. Only after "other" is
  // in the file does it remove "doomed" and store "own", so its writes start from a list that is
  // out of date.
  test_support::SpawnedProcess remover(
      COOKIE_STORE_CHILD,
      {"script", "load", "signal:" + loaded, "await:" + go, "remove:doomed", "store:own=3"},
      ChildOptions());
  ASSERT_TRUE(remover.Started());
  auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(loaded) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The loop above also ends when its time is up, so the file is checked once more before going
  // on.
  ASSERT_TRUE(std::filesystem::exists(loaded));
  Fetch({server_.Url("/set?other=4;+Max-Age=3600")});
  // The braces matter: with parentheses this would declare a stream named go and create no file.
  std::ofstream{go};
  EXPECT_EQ(remover.WaitForExit(test_support::kChildBound), 0);

  std::string content = Content(FilePath());
  EXPECT_EQ(content.find("\tdoomed\t"), std::string::npos) << content;
  // "other" is the telling one: the remover never loaded it, so it survives only if changes are
  // laid over the file as it is now.
  for (const char* line_end : {"\tkept\t2\n", "\tother\t4\n", "\town\t3\n"}) {
    EXPECT_NE(content.find(line_end), std::string::npos) << line_end << content;
  }
}

// Without the lock the file is not written at all; the download goes on
// with the cookie in memory. A folder where the lock file belongs stops
// even the superuser; a read-only folder stops everyone else; a lock that
// another process never lets go of is given up on after a while.
TEST_F(CookieStoreFileTest, AFileThatCannotBeLockedIsLeftAsItIsAndTheCookieKeptInMemory) {
  const std::string later = std::to_string(static_cast<long long>(std::time(nullptr)) + 3600);
  const std::string content = "127.0.0.1\tFALSE\t/\tFALSE\t" + later + "\tbefore\t1\n";
  const std::string folder = home_.path() + "/vantrelo";
  enum class Blocker { kFolderInTheLocksPlace, kReadOnlyFolder, kLockNeverReleased };
  for (Blocker blocker :
       {Blocker::kFolderInTheLocksPlace, Blocker::kReadOnlyFolder, Blocker::kLockNeverReleased}) {
    SCOPED_TRACE(static_cast<int>(blocker));
    // Each row starts from a new folder, without the lock file, folder or mode of the row before.
    std::filesystem::remove_all(folder);
    Write(FilePath(), content);
    int held_lock = -1;
    if (blocker == Blocker::kFolderInTheLocksPlace) {
      std::filesystem::create_directories(FilePath() + ".lock");
    } else if (blocker == Blocker::kLockNeverReleased) {
      // The lock belongs to this open file, so the child's attempt conflicts with it. O_CLOEXEC
      // keeps the descriptor from passing to the child.
      held_lock = open((FilePath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(held_lock, 0);
      ASSERT_EQ(flock(held_lock, LOCK_EX), 0);
    } else {
      if (geteuid() == 0) continue;  // the superuser writes into any folder
      // The owner may still list and enter the folder, so the cookie file can be read, but no file
      // can be created in it.
      chmod(folder.c_str(), 0500);
    }
    Fetch({server_.Url("/set?fresh=1;+Max-Age=600"), server_.Url("/check")});
    // Closing the descriptor lets go of the lock. The mode is put back next, since files cannot be
    // deleted from a folder without write permission.
    if (held_lock >= 0) close(held_lock);
    chmod(folder.c_str(), 0700);
    // "before" comes from the file, so reading works in all these cases although writing does not;
    // "fresh" comes from memory.
    EXPECT_EQ(SortedItems(server_.Requests().back().Header("Cookie")),
              (std::vector<std::string>{"before=1", "fresh=1"}));
    EXPECT_EQ(Content(FilePath()), content);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      entries.push_back(entry.path().filename());
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected = {"cookies.txt"};
    // With a read-only folder no lock file could be made. In the other two cases the test itself
    // put something there. Any further entry would be a leftover of the attempted write.
    if (blocker != Blocker::kReadOnlyFolder) expected.push_back("cookies.txt.lock");
    EXPECT_EQ(entries, expected);
  }
}

}  // namespace
