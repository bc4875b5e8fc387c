// A product of a listing that asks for a sign-in or a verification, which
// the user does not pass in the real browser window: that product ends with
// the product download's messages, and the run goes on with the next one.
#include <QWidget>

#include "downloader/marketplace.h"
#include "downloader/program_state.h"
#include "downloader/window/browser_window.h"
#include "tests/list_download/list_run_fixture.h"

namespace test_list_download {
namespace {

constexpr char kListing[] = "/list?cat=7";
constexpr char kSignInPage[] = "/member/signin.htm";

class ListSignInTest : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    sign_in_address_ = server_.Url(kSignInPage);
    earlier_sign_in_ = vorpek::SignInPageAddress;
    vorpek::SignInPageAddress = sign_in_address_.c_str();
    vorpek::BrowserSucceeded = 0;
    server_.SetAnswer(kSignInPage, Gbk("<html><title>登录</title><body>sign in</body></html>"));
    original_ready_ = vorpek::TheBrowserWindow().网页框1.已就绪;
    // After the window's own test, the user closes it on the sign-in page
    // or on the product page it verifies: neither succeeds.
    vorpek::TheBrowserWindow().网页框1.已就绪 = [this](const rt::Text& address) {
      if (original_ready_) original_ready_(address);
      const std::string loaded(address.view());
      if (loaded.find(kSignInPage) == std::string::npos &&
          loaded.find(ListingServer::OfferTarget("v")) == std::string::npos) {
        return;
      }
      QTimer::singleShot(0, [] {
        if (QWidget* top = rt::LiveWidget(vorpek::TheBrowserWindow())) top->close();
      });
    };
  }

  void TearDown() override {
    vorpek::TheBrowserWindow().网页框1.已就绪 = original_ready_;
    vorpek::SignInPageAddress = earlier_sign_in_;
    vorpek::BrowserSucceeded = 0;
    ListRunTest::TearDown();
  }

  std::string sign_in_address_;
  const char* earlier_sign_in_ = nullptr;
  std::function<void(const rt::Text&)> original_ready_;
};

TEST_F(ListSignInTest, AFailedSignInOrVerificationEndsOnlyThatProduct) {
  server_.SetAnswer(ListingServer::OfferTarget("s"), Gbk("<html>返回阿里巴巴登录</html>"));
  server_.SetAnswer(ListingServer::OfferTarget("v"), Gbk("<html>发现您的网络环境有异常</html>"));
  server_.SetFirstPage(FirstRegionPage("", "1"));
  server_.SetPage(
      "1", FirstRegionPage(TitleItem(server_.OfferLink("s")) + TitleItem(server_.OfferLink("v")) +
                               TitleItem(server_.OfferLink("a")),
                           "1"));
  RunList(server_.Url(kListing), "1");

  EXPECT_EQ(
      messages_->Texts(),
      (std::vector<QString>{
          QStringLiteral("需要登录阿里巴巴才能正常下载,点击确定打开登录窗口 【登录任意账号即可】"),
          QStringLiteral("登录没有成功，点击确定停止宝贝下载"),
          QStringLiteral("由于下载太频繁，阿里系统检测您网络异常，需要输入验证码后才能继续下载"),
          QStringLiteral("验证没有成功，点击确定停止宝贝下载"), kFinalQuestion}));
  EXPECT_EQ(SavedNames(), std::set<std::string>{ListingServer::OfferFolder("a")});
  // The HTTP reads in order, told from the browser's own requests by the
  // user agent; the browser opened the sign-in page, then the product to
  // verify.
  std::vector<std::string> reads;
  std::vector<std::string> browser_loads;
  for (const test_support::RecordedRequest& request : server_.Requests()) {
    const bool from_browser =
        request.Header("User-Agent").find("Chrome/50.0.2661.102") != std::string::npos;
    if (!from_browser) {
      reads.push_back(request.Target());
    } else if (request.Target() != "/favicon.ico") {
      browser_loads.push_back(request.Target());
    }
  }
  EXPECT_EQ(reads,
            (std::vector<std::string>{
                kListing, kListing, PageTarget(kListing, "1"), ListingServer::OfferTarget("s"),
                ListingServer::OfferTarget("v"), ListingServer::OfferTarget("a")}));
  EXPECT_EQ(browser_loads,
            (std::vector<std::string>{kSignInPage, ListingServer::OfferTarget("v")}));
  EXPECT_EQ(vorpek::ListModeActive, 1);
}

}  // namespace
}  // namespace test_list_download
