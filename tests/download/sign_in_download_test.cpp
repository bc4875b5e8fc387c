// Sign-in and verification on the road of a product: the real start button,
// the real browser window over the fixture marketplace's pages, and the
// shared cookie store between the browser and the HTTP read.
#include <QWidget>
#include <atomic>

#include "downloader/marketplace.h"
#include "downloader/program_state.h"
#include "downloader/window/browser_window.h"
#include "tests/download/download_fixture.h"
#include "tests/support/empty_cookie_store.h"
#include "tests/support/scoped_variable.h"

namespace test_download {
namespace {

using test_support::FixtureMarketplace;
using test_support::ImageBytes;
using test_support::RecordedRequest;
using test_support::Reply;

// The tests compare the text of every box, in order and byte for byte, so these strings must
// follow the program's wording exactly, down to the mix of ASCII and full-width commas.
const std::string kSignInNeeded =
    "需要登录阿里巴巴才能正常下载,点击确定打开登录窗口 【登录任意账号即可】";
const std::string kSignInFailed = "登录没有成功，点击确定停止宝贝下载";
const std::string kVerificationNeeded =
    "由于下载太频繁，阿里系统检测您网络异常，需要输入验证码后才能继续下载";
const std::string kVerificationFailed = "验证没有成功，点击确定停止宝贝下载";
const std::string kClosingQuestion = "下载完成,请问是否打开存放目录";
const std::string kNoColours = "该宝贝无颜色图！";
constexpr char kMemberHome[] = "/member/home.htm";
// Tells the browser's requests from those of the HTTP read, which must not carry this piece in its
// User-Agent or Targets() could not keep the two apart.
constexpr char kBrowserAgentMark[] = "Chrome/50.0.2661.102";

// The body goes out unchanged under a GBK label, so it must already be GBK bytes. Extra headers
// follow the Content-Type; the sign-in page sends its cookie that way.
Reply Page(const std::string& body, const std::vector<std::string>& headers = {}) {
  std::vector<std::string> lines = {"Content-Type: text/html; charset=GBK"};
  lines.insert(lines.end(), headers.begin(), headers.end());
  return Reply{test_support::Response("200 OK", lines, body)};
}

// A page whose script, right after the page has loaded, keeps it busy for
// far longer than a lookup waits: the lookup gives up, and its answer is
// still owed when the window closes and the control is destroyed.
std::string BusyPage(const std::string& title) {
  return "<html><head><title>" + title +
         "</title></head><body><script>addEventListener('load', function () {"
         "var channel = new MessageChannel();"
         "channel.port1.onmessage = function () {"
         "var end = Date.now() + 10000; while (Date.now() < end) {} };"
         "channel.port2.postMessage(0);"
         "});</script></body></html>";
}

bool FromBrowser(const RecordedRequest& request) {
  return request.Header("User-Agent").find(kBrowserAgentMark) != std::string::npos;
}

class SignInDownloadTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    sign_in_address_ = market_.Url(FixtureMarketplace::kSignInPagePath);
    earlier_sign_in_ = vorpek::SignInPageAddress;
    vorpek::SignInPageAddress = sign_in_address_.c_str();
    vorpek::BrowserSucceeded = 0;
    // No member's cookie of a test run before this one in the same process.
    test_support::EmptySharedCookieStore();
    original_ready_ = vorpek::TheBrowserWindow().网页框1.已就绪;
    // After the window's own test, the user closes the window on a page the
    // test names: that sign-in or verification did not succeed.
    vorpek::TheBrowserWindow().网页框1.已就绪 = [this](const rt::Text& address) {
      if (original_ready_) original_ready_(address);
      const std::string loaded(address.view());
      if (close_on_.empty() || loaded.find(close_on_) == std::string::npos) return;
      QTimer::singleShot(0, CloseBrowserWindow);
    };
    // A browser window that stays open this long failed the test; it is
    // closed so that the test ends.
    watchdog_.setInterval(100);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (!vorpek::TheBrowserWindow().IsLoaded()) {
        open_rounds_ = 0;
        return;
      }
      if (++open_rounds_ < kMostOpenRounds) return;
      ADD_FAILURE() << "the browser window was still open after " << kMostOpenRounds / 10 << " s";
      open_rounds_ = 0;
      CloseBrowserWindow();
    });
    watchdog_.start();
  }

  static void CloseBrowserWindow() {
    if (QWidget* top = rt::LiveWidget(vorpek::TheBrowserWindow())) top->close();
  }

  void TearDown() override {
    watchdog_.stop();
    vorpek::TheBrowserWindow().网页框1.已就绪 = original_ready_;
    vorpek::SignInPageAddress = earlier_sign_in_;
    vorpek::BrowserSucceeded = 0;
    DownloadTest::TearDown();
  }

  /// The browser's sign-in page greets a member and leaves the member's
  /// cookie; the product page is a sign-in page to whoever lacks it.
  void ServeSignInThatSucceeds() {
    const std::string home = market_.Fixture("member_home.htm");
    // The page is captured by value because the handler runs when a request arrives, after this
    // function has returned.
    market_.Serve(FixtureMarketplace::kSignInPagePath, [home](const RecordedRequest&) {
      return Page(home, {"Set-Cookie: member=1; Path=/"});
    });
  }

  void ServeSignInThatNeverSucceeds() {
    market_.Serve(FixtureMarketplace::kSignInPagePath, market_.Fixture("signin.htm"));
    // With the same address served and watched, the window closes as soon as the sign-in page has
    // loaded, as if the user had given up.
    close_on_ = FixtureMarketplace::kSignInPagePath;
  }

  void ServeProductToMembersOnly() {
    const std::string product = market_.Fixture("product.htm");
    const std::string sign_in = market_.Fixture("signin.htm");
    market_.Serve(FixtureMarketplace::kProductPath, [product, sign_in](const RecordedRequest& r) {
      // The HTTP read gets the product only if the cookie set in the browser reaches its own
      // requests, so a finished download proves that the cookie store is shared. The search for a
      // substring lets other cookies stand in the same header.
      return Page(r.Header("Cookie").find("member=1") != std::string::npos ? product : sign_in);
    });
  }

  /// The targets of the HTTP read and the browser, the browser's marked.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : market_.Requests()) {
      // The browser may ask for the icon on its own account, which would upset the exact lists the
      // tests compare.
      if (request.Target() == "/favicon.ico") continue;
      targets.push_back((FromBrowser(request) ? "browser " : "") + request.Target());
    }
    return targets;
  }

  // Part of an address; the window is closed when a page whose address contains it is ready. Empty
  // means the window is left alone. Set it before ClickStart().
  std::string close_on_;

 private:
  static constexpr int kMostOpenRounds = 300;
  QTimer watchdog_;
  int open_rounds_ = 0;
  std::string sign_in_address_;
  const char* earlier_sign_in_ = nullptr;
  std::function<void(const rt::Text&)> original_ready_;
};

TEST_F(SignInDownloadTest, SignInAtTheProbeLetsTheDownloadFetchAsAMember) {
  ServeSignInThatSucceeds();
  ServeProductToMembersOnly();
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();

  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kSignInNeeded, kClosingQuestion}));
  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree());
  const std::vector<std::string> targets = Targets();
  // Stops the test before the indexing below could run past the end. Only the first three requests
  // are compared, because the requests for the product's pictures follow them.
  ASSERT_GE(targets.size(), 3u);
  EXPECT_EQ(targets[0], FixtureMarketplace::kProductPath);
  EXPECT_EQ(targets[1], std::string("browser ") + FixtureMarketplace::kSignInPagePath);
  EXPECT_EQ(targets[2], FixtureMarketplace::kProductPath) << "the probe is not repeated";
  // The flag is 0 again although the sign-in succeeded, so one click's success does not carry over
  // to the next.
  EXPECT_EQ(vorpek::BrowserSucceeded, 0);
  // The mode stays at 1 after a sign-in; the verification test below finds 0 instead.
  EXPECT_EQ(vorpek::BrowserLoginMode, 1);
}

TEST_F(SignInDownloadTest, FailedSignInAtTheProbeEndsTheClickInEitherMode) {
  ServeSignInThatNeverSucceeds();
  market_.Serve(FixtureMarketplace::kProductPath, market_.Fixture("signin.htm"));
  // Both modes go through the same probe, so each click gives one question, one failure and one
  // pair of requests. The second click asks again: the first failure is not remembered.
  for (const char* mode : {"单选框_单款下载", "单选框_列表下载"}) {
    SetTicked(mode, true);
    SetAddress(market_.Url(FixtureMarketplace::kProductPath));
    ClickStart();
  }
  EXPECT_EQ(boxes_.Texts(),
            (std::vector<std::string>{kSignInNeeded, kSignInFailed, kSignInNeeded, kSignInFailed}));
  EXPECT_EQ(Targets(), (std::vector<std::string>{
                           FixtureMarketplace::kProductPath,
                           std::string("browser ") + FixtureMarketplace::kSignInPagePath,
                           FixtureMarketplace::kProductPath,
                           std::string("browser ") + FixtureMarketplace::kSignInPagePath}));
  // Failure at the probe comes before the save folder is made. When the sign-in fails inside the
  // product, the folder already exists.
  EXPECT_FALSE(fs::exists(SaveFolder())) << "nothing was downloaded";
}

TEST_F(SignInDownloadTest, SignInInsideTheProductFetchesThePageOnceMore) {
  ServeSignInThatSucceeds();
  // The probe sees the product; the product download's first fetch a
  // sign-in page; after the sign-in the product again.
  const std::string product = market_.Fixture("product.htm");
  const std::string sign_in = market_.Fixture("signin.htm");
  // The lambda's own copies are const, so the counter sits behind a shared pointer, and copies of
  // the handler count together. Request 1 gets the product, request 2 the sign-in page, request 3
  // and later the product again.
  auto served = std::make_shared<std::atomic<int>>(0);
  market_.Serve(FixtureMarketplace::kProductPath,
                [=](const RecordedRequest&) { return Page(++*served == 2 ? sign_in : product); });
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();

  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kSignInNeeded, kClosingQuestion}));
  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree());
  const std::vector<std::string> targets = Targets();
  ASSERT_GE(targets.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(targets.begin(), targets.begin() + 4),
      (std::vector<std::string>{FixtureMarketplace::kProductPath, FixtureMarketplace::kProductPath,
                                std::string("browser ") + FixtureMarketplace::kSignInPagePath,
                                FixtureMarketplace::kProductPath}));
}

TEST_F(SignInDownloadTest, APageStillAskingForASignInAfterOneIsDownloadedAsItStands) {
  ServeSignInThatSucceeds();
  market_.Serve(FixtureMarketplace::kProductPath, market_.Fixture("signin.htm"));
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  // Two sign-ins: at the probe and inside the product; the page after the
  // second is not tested again.
  EXPECT_EQ(boxes_.Texts(),
            (std::vector<std::string>{kSignInNeeded, kSignInNeeded, kNoColours, kClosingQuestion}));
  // The folders are made even though the page is a sign-in page: after the second sign-in it is
  // treated as a product without colour pictures.
  EXPECT_TRUE(fs::is_directory(SaveFolder() / "阿里巴巴1688.com-登录" / "宝贝主图"));
  // One request is the probe, one the product's first fetch, and one the fetch after the second
  // sign-in. The first sign-in adds none, since the probe is not repeated.
  EXPECT_EQ(market_.RequestCount(FixtureMarketplace::kProductPath), 3);
}

TEST_F(SignInDownloadTest, FailedSignInInsideTheProductEndsThatProduct) {
  ServeSignInThatNeverSucceeds();
  const std::string product = market_.Fixture("product.htm");
  const std::string sign_in = market_.Fixture("signin.htm");
  auto served = std::make_shared<std::atomic<int>>(0);
  // Only the probe sees the product, so the sign-in is first asked for inside the product
  // download.
  market_.Serve(FixtureMarketplace::kProductPath,
                [=](const RecordedRequest&) { return Page(++*served == 1 ? product : sign_in); });
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  // The closing question does not appear: a product that ends this way does not count as a
  // finished download.
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kSignInNeeded, kSignInFailed}));
  EXPECT_EQ(Tree(SaveFolder()), (std::map<std::string, std::string>{}))
      << "the save folder is made, nothing in it";
  EXPECT_TRUE(fs::is_directory(SaveFolder()));
  // The probe and the product's first fetch; a failed sign-in is not followed by another fetch.
  EXPECT_EQ(market_.RequestCount(FixtureMarketplace::kProductPath), 2);
}

TEST_F(SignInDownloadTest, ABusyWorkbenchSignsInByItsTitleAndTheDownloadGoesOn) {
  const test_support::ScopedVariable wait("VANTRELO_BROWSER_LOOKUP_MILLISECONDS", "500");
  const std::string workbench = BusyPage("My workbench - work.1688.com");
  market_.Serve(FixtureMarketplace::kSignInPagePath, [workbench](const RecordedRequest&) {
    return Page(workbench, {"Set-Cookie: member=1; Path=/"});
  });
  ServeProductToMembersOnly();
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kSignInNeeded, kClosingQuestion}));
  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree());
  EXPECT_FALSE(vorpek::TheBrowserWindow().IsLoaded());
}

TEST_F(SignInDownloadTest, ClosingABusyPageWhileItsLookupWaitsFailsTheSignIn) {
  const test_support::ScopedVariable wait("VANTRELO_BROWSER_LOOKUP_MILLISECONDS", "500");
  market_.Serve(FixtureMarketplace::kSignInPagePath, BusyPage("signin"));
  market_.Serve(FixtureMarketplace::kProductPath, market_.Fixture("signin.htm"));
  // The user clicks the close button as the page is judged: the click comes
  // while the lookup waits for the busy page.
  auto& ready = vorpek::TheBrowserWindow().网页框1.已就绪;
  ready = [judge = ready](const rt::Text& address) {
    QTimer::singleShot(0, CloseBrowserWindow);
    judge(address);
  };
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kSignInNeeded, kSignInFailed}));
  EXPECT_FALSE(vorpek::TheBrowserWindow().IsLoaded());
  EXPECT_FALSE(fs::exists(SaveFolder())) << "nothing was downloaded";
}

// The HTTP read gets the verification page, the browser the product page;
// the product is then downloaded from the element the browser captured.
TEST_F(SignInDownloadTest, PassedVerificationDownloadsFromTheCapturedElement) {
  const std::string verification = market_.Fixture("verification.htm");
  const std::string verified = market_.Fixture("product_verified.htm");
  // The HTTP read never receives the product here, so the pictures found in the save folder can
  // only come from what the browser captured.
  market_.Serve(FixtureMarketplace::kProductPath, [=](const RecordedRequest& request) {
    return Page(FromBrowser(request) ? verified : verification);
  });
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();

  EXPECT_EQ(boxes_.Texts(),
            (std::vector<std::string>{kVerificationNeeded, kNoColours, kClosingQuestion}));
  // The element holds no <title>: the parts go to the save folder itself.
  const std::map<std::string, std::string> expected = {
      {"宝贝主图/", ""},
      {"宝贝主图/主图1.jpg", ImageBytes("/img/main1.jpg")},
      {"宝贝主图/主图2.jpg", ImageBytes("/img/main2.jpg")},
      {"宝贝颜色图/", ""},
      {"描述源码.htm", ""},
      {"详情图片/", ""},
      {".url",
       "[InternetShortcut]\r\nURL=" + market_.Url(FixtureMarketplace::kProductPath) + "\r\n"},
  };
  // In the expected tree a name ending in a slash is a folder; the description page is an empty
  // file.
  EXPECT_EQ(Tree(SaveFolder()), expected);
  const std::vector<std::string> targets = Targets();
  ASSERT_GE(targets.size(), 4u);
  // The probe lets the verification page pass without a box; only the product's own fetch opens
  // the browser. The fourth request is already a picture, where a repeated page fetch would have
  // shown up.
  EXPECT_EQ(std::vector<std::string>(targets.begin(), targets.begin() + 4),
            (std::vector<std::string>{
                FixtureMarketplace::kProductPath, FixtureMarketplace::kProductPath,
                std::string("browser ") + FixtureMarketplace::kProductPath, "/img/main1.jpg"}))
      << "nothing is fetched again after the capture";
  EXPECT_EQ(vorpek::BrowserLoginMode, 0);
  EXPECT_EQ(vorpek::BrowserSucceeded, 0);
}

TEST_F(SignInDownloadTest, FailedVerificationEndsTheProduct) {
  market_.Serve(FixtureMarketplace::kProductPath, market_.Fixture("verification.htm"));
  // Verification opens the product's own address in the browser, not the sign-in page, so that is
  // the address to close on.
  close_on_ = FixtureMarketplace::kProductPath;
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kVerificationNeeded, kVerificationFailed}));
  EXPECT_EQ(Tree(SaveFolder()), (std::map<std::string, std::string>{}));
  // The whole list can be compared here, since nothing is requested after the failed verification.
  EXPECT_EQ(Targets(), (std::vector<std::string>{
                           FixtureMarketplace::kProductPath, FixtureMarketplace::kProductPath,
                           std::string("browser ") + FixtureMarketplace::kProductPath}));
}

}  // namespace
}  // namespace test_download
