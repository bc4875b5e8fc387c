// The browser window's success tests in both modes, its variables, its size
// rule and its second loading, on real pages in the real engine.
#include <QApplication>

#include "tests/browser/browser_fixture.h"
#include "tests/support/private_desktop.h"
#include "tests/support/scoped_variable.h"

namespace test_browser {
namespace {

using vorpek::BrowserHasTargetUrl;
using vorpek::BrowserLoginMode;
using vorpek::BrowserTargetUrl;
using vorpek::VerifiedPageHtml;
using test_support::ScopedVariable;

// Both markers stand inside the alibar element. The word 消息 also occurs within the first link's
// text, yet the row "first marker only" below expects no success from that link alone, so the span
// is needed too.
const char kBothMarkers[] = "<div id=\"alibar\"><a>查看你的消息</a><span>消息</span></div>";
// Compared whole with VerifiedPageHtml, so a capture must include the element's own tag and
// attributes and not just its contents.
const char kProductDoc[] =
    "<div id=\"doc\" class=\"J_DetailInside\"><div class=\"mod-detail-hd\">宝贝标题</div></div>";

TEST_F(BrowserWindowTest, SignInPageAloneKeepsTheWindowOpen) {
  Serve("/signin", HtmlReply(GbkPage("1688.com,登录", "<form id=\"login\"></form>")));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text(), "/signin"), 0);
  EXPECT_EQ(vorpek::BrowserSucceeded, 0);
  EXPECT_EQ(RequestsFor("/signin").size(), 1u);
}

// Show is given no path here. The tests that expect a page to leave the window open either pass
// one or call CloseAsUser from on_ready_; a success has to close the window by itself.
TEST_F(BrowserWindowTest, AlibarWithBothMarkersClosesTheWindowWithSuccess) {
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kBothMarkers)));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  EXPECT_EQ(vorpek::BrowserSucceeded, 1);
  EXPECT_FALSE(window().IsLoaded());
}

TEST_F(BrowserWindowTest, SignInPagesThatAreNotASuccessKeepTheWindowOpen) {
  struct Case {
    const char* name;
    const char* title;
    const char* body;
  };
  // Each row falls short of success in one way: a marker missing, the markers outside alibar, or
  // the work.1688. prefix in a link or in capitals instead of in the title as written.
  const Case cases[] = {
      {"first marker only", "我的阿里", "<div id=\"alibar\"><a>查看你的消息</a></div>"},
      {"second marker only", "我的阿里", "<div id=\"alibar\"><span>消息</span></div>"},
      {"markers outside alibar", "我的阿里", "<div id=\"other\">查看你的消息 <b>消息</b></div>"},
      {"prefix in the address only", "登录", "<a href=\"http://work.1688.com/\">work.1688.</a>"},
      {"prefix in another case", "WORK.1688.COM", ""},
  };
  BrowserLoginMode = 1;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Serve("/signin", HtmlReply(GbkPage(row.title, row.body)));
    // The list of ready addresses keeps growing from row to row, so its size is taken before each
    // Show. A larger size afterwards proves that this row's page was loaded; without that check, a
    // 0 could come from a window in which no page became ready.
    const std::size_t before = ready_addresses_.size();
    EXPECT_EQ(Show(Text(), "/signin"), 0);
    EXPECT_GT(ready_addresses_.size(), before);
  }
}

// The prefix comes after "工作台 - ", so it counts anywhere in the title and not only at its start.
TEST_F(BrowserWindowTest, TitleHoldingTheWorkbenchPrefixIsASuccess) {
  Serve("/signin", HtmlReply(GbkPage("工作台 - work.1688.com", "<p>欢迎</p>")));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
}

// The frame has a title and a body that would each be a success in the top document. The request
// count shows that the frame was really fetched, so the 0 is not owed to a frame that did not
// load.
TEST_F(BrowserWindowTest, MarkersOnlyInsideAFrameAreNotSeen) {
  Serve("/signin", HtmlReply(GbkPage("登录", "<iframe src=\"/frame\"></iframe>")));
  Serve("/frame", HtmlReply(GbkPage("work.1688.com", kBothMarkers)));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text(), "/signin"), 0);
  EXPECT_EQ(RequestsFor("/frame").size(), 1u);
}

TEST_F(BrowserWindowTest, SignInModeOpensTheSignInPageWhateverTheTarget) {
  Serve("/signin", HtmlReply(GbkPage("登录", "")));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product")), "/signin"), 0);
  EXPECT_EQ(RequestsFor("/product").size(), 0u);
  EXPECT_EQ(RequestsFor("/signin").size(), 1u);
}

// The first page has a doc element but no product markers, and moves itself on after 300 ms.
// Success must therefore come from the second document loaded in the same window, while
// BrowserTargetUrl keeps the address first asked for, without "?passed=1".
TEST_F(BrowserWindowTest, VerificationOpensTheTargetAndCapturesTheDocElementInGbk) {
  Serve("/product", HtmlReply(GbkPage("验证",
                                      "<div id=\"doc\">请输入验证码</div>"
                                      "<script>setTimeout(function(){"
                                      "location.href='/product?passed=1'},300)</script>")));
  // The extra "top" element before doc makes a capture of the whole body differ from the expected
  // text.
  Serve(
      "/product?passed=1",
      HtmlReply(GbkPage("宝贝", (std::string("<div id=\"top\">前</div>") + kProductDoc).c_str())));
  BrowserLoginMode = 0;
  VerifiedPageHtml = "earlier"_t;
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product"))), 1);
  EXPECT_EQ(VerifiedPageHtml, rt::TextFromUtf8(kProductDoc));
  EXPECT_EQ(BrowserTargetUrl, Text::FromBytes(server_.Url("/product")));
  EXPECT_EQ(BrowserHasTargetUrl, 1);
  // The verification page was judged, and kept the window open.
  EXPECT_EQ(DocumentsAnnounced(),
            (std::vector<std::string>{server_.Url("/product"), server_.Url("/product?passed=1")}));
}

// An engine slower than a lookup waits, as on a heavily loaded machine (the
// wait set to nothing stands in for it): the answers that come late still
// decide, in both modes, and the capture is the element's.
TEST_F(BrowserWindowTest, AnswersThatComeAfterTheLookupsWaitStillDecide) {
  ScopedVariable no_wait("VANTRELO_BROWSER_LOOKUP_MILLISECONDS", "0");
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kBothMarkers)));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text()), 1);
  // Cleared by hand so that the success of the sign-in half cannot count for the verification
  // half.
  vorpek::BrowserSucceeded = 0;

  Serve("/product", HtmlReply(GbkPage("宝贝", kProductDoc)));
  BrowserLoginMode = 0;
  VerifiedPageHtml = "earlier"_t;
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product"))), 1);
  EXPECT_EQ(VerifiedPageHtml, rt::TextFromUtf8(kProductDoc));
}

// The element holds J_DetailInside but not mod-detail-hd; the product pages that succeed have
// both. The window therefore stays open until it is closed, and the earlier capture must not be
// emptied or replaced by this element.
TEST_F(BrowserWindowTest, UserClosingGivesZeroAndKeepsTheEarlierCapture) {
  Serve("/product", HtmlReply(GbkPage("验证", "<div id=\"doc\">J_DetailInside</div>")));
  BrowserLoginMode = 0;
  VerifiedPageHtml = "earlier"_t;
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product")), "/product"), 0);
  EXPECT_EQ(VerifiedPageHtml, "earlier"_t);
}

TEST_F(BrowserWindowTest, EmptyAddressKeepsTheEarlierTarget) {
  Serve("/product", HtmlReply(GbkPage("验证", "<p>验证码</p>")));
  BrowserLoginMode = 0;
  const Text target = Text::FromBytes(server_.Url("/product"));
  EXPECT_EQ(Show(target, "/product"), 0);
  // The second Show passes no address. Two requests for /product in all show that the kept target
  // was opened again, and not merely left in the variable.
  EXPECT_EQ(Show(Text(), "/product"), 0);
  EXPECT_EQ(BrowserTargetUrl, target);
  EXPECT_EQ(BrowserHasTargetUrl, 1);
  EXPECT_EQ(RequestsFor("/product").size(), 2u);
}

// The page's script posts itself a message after each change, so the counter in the element goes
// on rising between two captures. That is what lets the test tell the later capture from the
// earlier one.
TEST_F(BrowserWindowTest, SecondSuccessBeforeTheCloseKeepsTheLaterCapture) {
  // The element changes on every task the page runs, so no two captures match.
  Serve("/product",
        HtmlReply(GbkPage("宝贝",
                          "<div id=\"doc\" class=\"J_DetailInside mod-detail-hd\">0</div>"
                          "<script>var n=0,c=new MessageChannel();c.port1.onmessage=function(){"
                          "document.getElementById('doc').textContent=++n;c.port2.postMessage(0)};"
                          "c.port2.postMessage(0)</script>")));
  BrowserLoginMode = 0;
  Text first;
  Text second;
  on_ready_ = [&](const std::string& address) {
    // The direct call below may announce the document again and so re-enter this callback. Once
    // first is filled, further announcements do nothing, which keeps the two captures to one pair.
    if (!first.empty()) return;
    first = VerifiedPageHtml;
    // A second document-ready while the first success's close is pending.
    vorpek::OnBrowserDocumentComplete(Text::FromBytes(address));
    second = VerifiedPageHtml;
  };
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product"))), 1);
  // An empty first would mean that no capture had been made when the document was announced, and
  // the comparison with second would then prove little.
  ASSERT_FALSE(first.empty());
  EXPECT_NE(second, first);
  EXPECT_EQ(VerifiedPageHtml, second);
}

TEST_F(BrowserWindowTest, ControlFollowsTheWindowSize) {
  Serve("/signin", HtmlReply(GbkPage("登录", "")));
  BrowserLoginMode = 1;
  std::vector<rt::Rect> seen;
  on_ready_ = [&](const std::string&) {
    QWidget* top = rt::LiveWidget(window());
    // The window opens maximised, so it is made normal before the test sets sizes of its own.
    top->showNormal();
    // The designed placement: 1318 x 588 outside, frame and caption included.
    top->setGeometry(50 + rt::kFrameWidth, 50 + rt::kFrameWidth + rt::kCaptionHeight,
                     1318 - 2 * rt::kFrameWidth, 588 - 2 * rt::kFrameWidth - rt::kCaptionHeight);
    // Read straight after the size is set, without running events in between, so the control has
    // to follow within the resize itself.
    seen.push_back(window().网页框1.Geometry());
    top->resize(700, 400);
    seen.push_back(window().网页框1.Geometry());
    CloseAsUser();
  };
  EXPECT_EQ(Show(Text()), 0);
  ASSERT_EQ(seen.size(), 2u);
  // The control is as wide as the window's outside and 30 lower than its height: 588 - 30 = 558.
  // The left edge stays at -2 at both sizes.
  EXPECT_EQ(seen[0], (rt::Rect{-2, 0, 1318, 558}));
  // resize() sets the size without the frame, so the frame on both sides, and for the height the
  // caption too, are added back before the same rule is applied.
  const int outer_width = 700 + 2 * rt::kFrameWidth;
  const int outer_height = 400 + 2 * rt::kFrameWidth + rt::kCaptionHeight;
  EXPECT_EQ(seen[1], (rt::Rect{-2, 0, outer_width, outer_height - 30}));
}

TEST_F(BrowserWindowTest, OpensMaximisedWithItsCaptionAndTheControlShown) {
  Serve("/signin", HtmlReply(GbkPage("登录", "")));
  BrowserLoginMode = 1;
  bool maximised = false;
  bool control_visible = false;
  Text caption;
  // The live values are copied out here because the window is closed by the time Show returns.
  on_ready_ = [&](const std::string&) {
    maximised = rt::LiveWidget(window())->isMaximized();
    control_visible = window().网页框1.IsVisible();
    caption = window().GetCaption();
    CloseAsUser();
  };
  EXPECT_EQ(Show(Text()), 0);
  EXPECT_TRUE(maximised);
  EXPECT_TRUE(control_visible);
  EXPECT_EQ(caption, "需要登录后才能正常下载 (登录任意阿里巴巴账号)"_t);
  // The design has the control hidden, so the visibility seen above was brought about at run time.
  EXPECT_FALSE(window().网页框1.Design().visible);
}

TEST_F(BrowserWindowTest, IsModalOverTheMainWindow) {
  // The main window's created event looks for the desktop: a private one.
  test_support::PrivateDesktop desktop;
  vorpek::MainWindow& main_window = vorpek::TheMainWindow();
  // The main window must be loaded before the browser window is shown, or there would be no live
  // widget to own it.
  ASSERT_TRUE(rt::LoadWindow(main_window, nullptr, rt::LoadMode::kModeless));
  Serve("/signin", HtmlReply(GbkPage("登录", "")));
  BrowserLoginMode = 1;
  // Both start at values the test rejects, so a callback that never ran would fail the checks
  // below.
  QWidget* owner = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  on_ready_ = [&](const std::string&) {
    QWidget* top = rt::LiveWidget(window());
    owner = top->parentWidget();
    modality = top->windowModality();
    CloseAsUser();
  };
  EXPECT_EQ(Show(Text()), 0);
  EXPECT_EQ(owner, rt::LiveWidget(main_window));
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_TRUE(main_window.IsLoaded());
  rt::CloseWindowUnit(main_window);
  // Unloading takes passes of the event loop. The limit of 100 keeps a window that never unloads
  // from hanging the test, and the private desktop stays in scope meanwhile.
  for (int round = 0; round < 100 && main_window.IsLoaded(); ++round) rt::ProcessEvents();
}

TEST_F(BrowserWindowTest, LoadedClosedAndLoadedAgainWorksTheSecondTime) {
  Serve("/signin", HtmlReply(GbkPage("登录", "")));
  BrowserLoginMode = 1;
  EXPECT_EQ(Show(Text(), "/signin"), 0);
  // Replaces the page at the same path, so the second loading can succeed only by judging the new
  // document. The request count covers both loadings, one each.
  Serve("/signin", HtmlReply(GbkPage("我的阿里", kBothMarkers)));
  EXPECT_EQ(Show(Text()), 1);
  EXPECT_EQ(RequestsFor("/signin").size(), 2u);
}

}  // namespace
}  // namespace test_browser
