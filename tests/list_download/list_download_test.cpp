// The list download driven through the real main window: its start button
// clicked in list mode against a listing on a loopback server.
#include <QLabel>
#include <QtTest/QTest>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "downloader/program_state.h"
#include "runtime/kernel/codec.h"
#include "tests/list_download/list_run_fixture.h"
#include "tests/support/fixture_marketplace.h"

namespace test_list_download {
namespace {

using Targets = std::vector<std::string>;
using Names = std::set<std::string>;

constexpr char kListing[] = "/list?cat=7";

QString Label6Text(const QString& count) {
  return QStringLiteral("页开始下载 (共") + count + QStringLiteral("页)");
}
QString PageCaption(const QString& page) {
  return QStringLiteral("正在下载第 ") + page + QStringLiteral(" 页");
}
QString ItemCaption(const QString& page, const QString& item) {
  return PageCaption(page) + QStringLiteral(",第") + item + QStringLiteral(" 个宝贝");
}

class ListDownloadTest : public ListRunTest {
 protected:
  QString Label6() { return Find<QLabel>("标签6")->text(); }
  // The targets of the probe and of the first fetch, both of the listing
  // address itself, which every run begins with.
  static Targets Opening(const std::string& path) { return {path, path}; }
  // A listing of two pages: the products a and b on page 1, c on page 2.
  void ServeTwoPages() {
    server_.SetFirstPage(FirstRegionPage("", "2"));
    server_.SetPage(
        "1", FirstRegionPage(TitleItem(server_.OfferLink("a")) + TitleItem(server_.OfferLink("b")),
                             "2"));
    server_.SetPage("2", FirstRegionPage(TitleItem(server_.OfferLink("c")), "2"));
  }
};

// One row: the listing's count marker (its whole text on the first page),
// the start page box, the pages that must be requested, and 标签6.
struct PageRangeCase {
  const char* name;
  std::string count_marker;
  QString start_page;
  std::vector<std::string> pages;
  QString label;
};

class PageRangeTest : public ListDownloadTest, public testing::WithParamInterface<PageRangeCase> {};

TEST_P(PageRangeTest, RequestsThePagesFromTheStartPageToTheCountInOrder) {
  const PageRangeCase& row = GetParam();
  // The first page lists a product of its own, which no page address gives:
  // the first fetch serves for the count alone.
  server_.SetFirstPage(FirstRegionPage(TitleItem(server_.OfferLink("first")), "") +
                       row.count_marker);
  for (const std::string& page : row.pages) {
    server_.SetPage(page, FirstRegionPage(TitleItem(server_.OfferLink("p" + page)), ""));
  }
  RunList(server_.Url(kListing), row.start_page);

  Targets expected = Opening(kListing);
  Names folders;
  for (const std::string& page : row.pages) {
    expected.push_back(PageTarget(kListing, page));
    expected.push_back(ListingServer::OfferTarget("p" + page));
    folders.insert(ListingServer::OfferFolder("p" + page));
  }
  EXPECT_EQ(server_.Targets(), expected);
  EXPECT_EQ(SavedNames(), folders);
  EXPECT_EQ(Label6(), row.label);
  EXPECT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});
  EXPECT_EQ(StartButton()->text(), QStringLiteral("开始下载"));
  EXPECT_TRUE(StartButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Listings, PageRangeTest,
    testing::Values(
        PageRangeCase{"CountFiveFromPageOne",
                      CountMarker("5"),
                      "1",
                      {"1", "2", "3", "4", "5"},
                      Label6Text("5")},
        PageRangeCase{
            "CountFiveFromPageThree", CountMarker("5"), "3", {"3", "4", "5"}, Label6Text("5")},
        PageRangeCase{"StartPageBeyondTheCount", CountMarker("5"), "6", {}, Label6Text("5")},
        PageRangeCase{"EmptyStartPageIsPageZero",
                      CountMarker("5"),
                      "",
                      {"0", "1", "2", "3", "4", "5"},
                      Label6Text("5")},
        PageRangeCase{"NonNumericStartPageIsPageZero",
                      CountMarker("2"),
                      "abc",
                      {"0", "1", "2"},
                      Label6Text("2")},
        PageRangeCase{"FullWidthStartPage",
                      CountMarker("5"),
                      QStringLiteral("３"),
                      {"3", "4", "5"},
                      Label6Text("5")},
        PageRangeCase{
            "NegativeStartPage", CountMarker("1"), "-2", {"-2", "-1", "0", "1"}, Label6Text("1")},
        PageRangeCase{"NoCountMarkerIsOnePage", "", "1", {"1"}, Label6Text("1")},
        PageRangeCase{"CountZeroIsOnePage", CountMarker("0"), "1", {"1"}, Label6Text("1")},
        PageRangeCase{
            "CountWithoutDigitsIsOnePage", CountMarker("many"), "1", {"1"}, Label6Text("1")},
        PageRangeCase{"CountMarkerWithoutItsEndIsOnePage",
                      "<em class=\"page-count\">5",
                      "1",
                      {"1"},
                      Label6Text("1")},
        PageRangeCase{"FullWidthCountWithTrailingText",
                      CountMarker(Gbk("３页")),
                      "2",
                      {"2", "3"},
                      Label6Text("3")},
        PageRangeCase{"CountWithTrailingText", CountMarker("4 pages"), "4", {"4"}, Label6Text("4")},
        PageRangeCase{"NegativeCountRequestsNothing", CountMarker("-3"), "1", {}, Label6Text("-3")},
        // Beyond 32 bits the count stays at the largest int; the last page
        // number is then the largest int itself.
        PageRangeCase{"CountBeyond32Bits",
                      CountMarker("99999999999"),
                      "2147483646",
                      {"2147483646", "2147483647"},
                      Label6Text("2147483647")}),
    [](const testing::TestParamInfo<PageRangeCase>& info) { return info.param.name; });

// One row: the listing address's path and query, and the target of its
// page 1.
struct BaseAddressCase {
  const char* name;
  std::string listing;
  std::string page_one;
};

class BaseAddressTest : public ListDownloadTest,
                        public testing::WithParamInterface<BaseAddressCase> {};

TEST_P(BaseAddressTest, PageAddressIsTheBaseAddressAndOnePageNumber) {
  const BaseAddressCase& row = GetParam();
  server_.SetFirstPage(FirstRegionPage("", "1"));
  server_.SetPage("1", FirstRegionPage(TitleItem(server_.OfferLink("a")), "1"));
  RunList(server_.Url(row.listing), "1");
  Targets expected = Opening(row.listing);
  expected.push_back(row.page_one);
  expected.push_back(ListingServer::OfferTarget("a"));
  EXPECT_EQ(server_.Targets(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BaseAddressTest,
    testing::Values(BaseAddressCase{"WithAQuery", "/list?cat=7", "/list?cat=7&pageNum=1"},
                    BaseAddressCase{"WithoutAQuery", "/list", "/list?&pageNum=1"},
                    BaseAddressCase{"PageNumberRenamedWithItsValue", "/list?PageNum=4&x=1",
                                    "/list?gkdk=4&x=1&pageNum=1"},
                    BaseAddressCase{"EveryPageNumberRenamedInAnyCase",
                                    "/list?x=1&PAGENUM=2&pagenum=3",
                                    "/list?x=1&gkdk=2&gkdk=3&pageNum=1"},
                    BaseAddressCase{"PageNumberRenamedWhereverItStands", "/pageNumbers/list",
                                    "/gkdkbers/list?&pageNum=1"}),
    [](const testing::TestParamInfo<BaseAddressCase>& info) { return info.param.name; });

TEST_F(ListDownloadTest, ProductsComeFromEitherRegionUnderEitherItemMarker) {
  const std::string a = server_.OfferLink("a");
  server_.SetFirstPage(FirstRegionPage("", "6"));
  // The first region, one link protocol-relative and one over https: both
  // reach the product download normalised, as http.
  server_.SetPage(
      "1", FirstRegionPage(TitleItem(a) + TitleItem("https:" + server_.OfferLink("b")), "6"));
  // The second region alone, its items under the second item marker.
  server_.SetPage(
      "2", SecondRegionPage(
               TitleLinkItem(server_.OfferLink("c")) + TitleLinkItem(server_.OfferLink("d")), "6"));
  // Region markers match in case only, item markers in any case: the first
  // region written in capitals is passed over for the second.
  server_.SetPage("3", "<div ID=\"WP-ALL-OFFER-TAB\">" + TitleItem(server_.OfferLink("e")) +
                           "<div class=\"m-footer\"></div>" +
                           SecondRegionPage("<div CLASS=\"TITLE\"><a href=\"" +
                                                server_.OfferLink("f") + "\">f</a></div>",
                                            "6"));
  // "class=\"title\"" is not found inside "class=\"title-link\"", and the
  // second marker is tried only when the first finds nothing.
  server_.SetPage(
      "4", FirstRegionPage(
               TitleLinkItem(server_.OfferLink("h")) + TitleItem(server_.OfferLink("g")), "6"));
  // A sign-in page in place of a listing page is just a page without items.
  server_.SetPage("5", Gbk("<html><title>1688.com,登录</title>返回阿里巴巴登录"
                           "<span>登录</span></html>"));
  // An item without a link, then a product listed twice more.
  server_.SetPage("6", FirstRegionPage("<div class=\"title\"><a name=\"x\">none</a></div>" +
                                           TitleItem(a) + TitleItem(a),
                                       "6"));
  RunList(server_.Url(kListing), "1");

  Targets expected = Opening(kListing);
  for (const std::string step :
       {"p1", "a", "b", "p2", "c", "d", "p3", "f", "p4", "g", "p5", "p6", "a", "a"}) {
    if (step[0] == 'p') {
      expected.push_back(PageTarget(kListing, step.substr(1)));
    } else {
      expected.push_back(ListingServer::OfferTarget(step));
    }
  }
  EXPECT_EQ(server_.Targets(), expected);
  // The item without a link ran the product download on an empty page: no
  // title, so its shortcut ".url" lies in the save folder itself.
  Names folders{".url"};
  for (const char* offer : {"a", "b", "c", "d", "f", "g"}) {
    folders.insert(ListingServer::OfferFolder(offer));
  }
  EXPECT_EQ(SavedNames(), folders);
  EXPECT_EQ(ShortcutTarget(ListingServer::OfferFolder("a")), server_.Url("/offer/a.html"));
  EXPECT_EQ(ShortcutTarget(ListingServer::OfferFolder("b")), server_.Url("/offer/b.html"));
  EXPECT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion})
      << "no message for the sign-in page, none per product";
}

TEST_F(ListDownloadTest, CaptionsNameEachPageAndEachProductInOrder) {
  ServeTwoPages();
  RunList(server_.Url(kListing), "1");
  // The button is disabled once per page; with no part ticked nothing
  // enables it again until the run ends.
  const std::vector<ButtonState> expected = {
      {QStringLiteral("开始下载"), false}, {PageCaption("1"), false},
      {ItemCaption("1", "1"), false},      {ItemCaption("1", "2"), false},
      {PageCaption("2"), false},           {ItemCaption("2", "1"), false},
      {ItemCaption("2", "1"), true},       {QStringLiteral("开始下载"), true},
  };
  EXPECT_EQ(button_->States(), expected);
}

TEST_F(ListDownloadTest, EachPartShowsItsCaptionAndLeavesTheButtonEnabledUntilTheNextPage) {
  window().选择框_主图图片.SetChecked(true);
  ServeTwoPages();
  RunList(server_.Url(kListing), "1");
  const QString part = QStringLiteral("正在下载宝贝主图数据");
  const QString idle = QStringLiteral("开始下载");
  // A part disables the button and then sets its caption, and at its end
  // enables it and then sets "开始下载"; the list sets the next product's
  // caption on the enabled button and disables it at the next page.
  const std::vector<ButtonState> expected = {
      {idle, false},
      {PageCaption("1"), false},
      {ItemCaption("1", "1"), false},
      {part, false},
      {part, true},
      {idle, true},
      {ItemCaption("1", "2"), true},
      {ItemCaption("1", "2"), false},
      {part, false},
      {part, true},
      {idle, true},
      {idle, false},
      {PageCaption("2"), false},
      {ItemCaption("2", "1"), false},
      {part, false},
      {part, true},
      {idle, true},
  };

  EXPECT_EQ(button_->States(), expected);
  EXPECT_EQ(
      server_.Targets(),
      (Targets{kListing, kListing, PageTarget(kListing, "1"), "/offer/a.html",
               ListingServer::ImageTarget("a"), "/offer/b.html", ListingServer::ImageTarget("b"),
               PageTarget(kListing, "2"), "/offer/c.html", ListingServer::ImageTarget("c")}));
  for (const char* offer : {"a", "b", "c"}) {
    const fs::path image =
        save_folder_ / ListingServer::OfferFolder(offer) / "宝贝主图" / "主图1.jpg";
    std::ifstream in(image, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              test_support::ImageBytes(ListingServer::ImageTarget(offer)))
        << image;
  }
}

TEST_F(ListDownloadTest, ButtonKeepsItsStateUntilTheEndWhenNoPageIsRequested) {
  server_.SetFirstPage(FirstRegionPage("", "5"));
  StartButton()->setText(QStringLiteral("before"));
  bool enabled_at_question = false;
  QString caption_at_question;
  RunList(server_.Url(kListing), "6", [&](const ShownMessage&) {
    enabled_at_question = StartButton()->isEnabled();
    caption_at_question = StartButton()->text();
    return Answer::kCancel;
  });
  EXPECT_EQ(server_.Targets(), Opening(kListing));
  EXPECT_TRUE(enabled_at_question);
  EXPECT_EQ(caption_at_question, QStringLiteral("before"));
  EXPECT_EQ(button_->Captions(), std::vector<QString>{QStringLiteral("开始下载")});
  EXPECT_TRUE(StartButton()->isEnabled());
}

TEST_F(ListDownloadTest, ProductMessagesAreShownButNoClosingQuestionPerProduct) {
  // A file where the save folder should be: no product folder can be made,
  // and every product says so with the main window as the owner.
  std::ofstream(save_folder_) << "a file";
  ServeTwoPages();
  RunList(server_.Url(kListing), "1", [](const ShownMessage&) { return Answer::kCancel; });

  const QString no_folder = QStringLiteral("请先选择文件保存位置！");
  EXPECT_EQ(messages_->Texts(),
            (std::vector<QString>{no_folder, no_folder, no_folder, kFinalQuestion}));
  for (std::size_t shown = 0; shown < 3 && shown < messages_->Messages().size(); ++shown) {
    EXPECT_EQ(messages_->Messages()[shown].owner, Top());
  }
  EXPECT_EQ(server_.Targets(),
            (Targets{kListing, kListing, PageTarget(kListing, "1"), "/offer/a.html",
                     "/offer/b.html", PageTarget(kListing, "2"), "/offer/c.html"}));
  EXPECT_TRUE(fs::is_regular_file(save_folder_));
}

TEST_F(ListDownloadTest, FinalQuestionHasOkAndCancelTheDefaultCaptionAndNoOwner) {
  server_.SetFirstPage(FirstRegionPage("", "1"));
  RunList(server_.Url(kListing), "1", [](const ShownMessage&) { return Answer::kCancel; });
  ASSERT_EQ(messages_->Messages().size(), 1u);
  const ShownMessage& question = messages_->Messages()[0];
  EXPECT_EQ(question.text, kFinalQuestion);
  EXPECT_EQ(question.caption, QStringLiteral("信息："));
  EXPECT_TRUE(question.has_cancel);
  EXPECT_EQ(question.owner, nullptr);
}

// Polls for a condition, giving up after a generous bound.
template <typename Condition>
bool EventuallyTrue(Condition condition) {
  for (int tries = 0; tries < 200; ++tries) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return condition();
}

TEST_F(ListDownloadTest, OkOpensTheSaveFolderReadWhenAnsweredAndCancelOpensNothing) {
  server_.SetFirstPage(FirstRegionPage("", "1"));
  server_.SetPage("1", FirstRegionPage(TitleItem(server_.OfferLink("a")), "1"));
  RunList(server_.Url(kListing), "1", [](const ShownMessage&) { return Answer::kCancel; });
  ASSERT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});

  // The save folder changed while the question is up is the one opened: the
  // folder itself and the separator, not a product folder.
  const std::string changed = folder_.path() + "/其他 folder";
  RunList(server_.Url(kListing), "1", [&](const ShownMessage&) {
    window().编辑框_保存位置.SetText(rt::PathFromHost(changed));
    return Answer::kOk;
  });
  ASSERT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});
  ASSERT_TRUE(EventuallyTrue([&] { return !OpenedPaths().empty(); }));
  // Had the first run's Cancel opened anything, its opener would have
  // started before this one.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(OpenedPaths(), std::vector<std::string>{changed + "/"});
}

TEST_F(ListDownloadTest, ListModeStaysOnAfterTheRunUntilTheNextSingleDownload) {
  vorpek::ListModeActive = 0;
  server_.SetFirstPage(FirstRegionPage("", "1"));
  server_.SetPage("1", FirstRegionPage(TitleItem(server_.OfferLink("a")), "1"));
  RunList(server_.Url(kListing), "1", [](const ShownMessage&) { return Answer::kCancel; });
  EXPECT_EQ(vorpek::ListModeActive, 1);
  EXPECT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});

  // A single download clears it first and asks its own closing question.
  QTest::mouseClick(Find("单选框_单款下载"), Qt::LeftButton);
  window().编辑框_宝贝地址.SetText(rt::TextFromUtf8(server_.Url("/offer/a.html")));
  messages_ =
      std::make_unique<MessageRecorder>([](const ShownMessage&) { return Answer::kCancel; });
  QTest::mouseClick(StartButton(), Qt::LeftButton);
  EXPECT_EQ(vorpek::ListModeActive, 0);
  EXPECT_EQ(messages_->Texts(),
            std::vector<QString>{QStringLiteral("下载完成,请问是否打开存放目录")});
}

TEST_F(ListDownloadTest, AProductLinkedAThousandTimesIsDownloadedAThousandTimes) {
  std::string items;
  for (int item = 0; item < 1000; ++item) items += TitleItem(server_.OfferLink("a"));
  server_.SetFirstPage(FirstRegionPage("", "1"));
  server_.SetPage("1", FirstRegionPage(items, "1"));
  RunList(server_.Url(kListing), "1");
  Targets expected = Opening(kListing);
  expected.push_back(PageTarget(kListing, "1"));
  expected.insert(expected.end(), 1000, ListingServer::OfferTarget("a"));
  EXPECT_EQ(server_.Targets(), expected);
  EXPECT_EQ(SavedNames(), Names{ListingServer::OfferFolder("a")});
  const std::vector<QString> captions = button_->Captions();
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[captions.size() - 2], ItemCaption("1", "1000"));
  EXPECT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});
}

TEST_F(ListDownloadTest, MarkersWithoutTheirEndsGiveNoItem) {
  const std::string a = server_.OfferLink("a");
  server_.SetFirstPage(FirstRegionPage("", "4"));
  // The first region's left marker alone, and no second region.
  server_.SetPage("1", "<div id=\"wp-all-offer-tab\">" + TitleItem(a));
  // The second region's left marker alone.
  server_.SetPage("2", "<ul class=\"offer-list-row\">" + TitleItem(a));
  // A region whose item never ends.
  server_.SetPage("3", "<div id=\"wp-all-offer-tab\"><div class=\"title\"><a href=\"" + a +
                           "\">offer</a><div class=\"m-footer\"></div>");
  // An item whose link never ends: the product download is given an empty
  // address.
  server_.SetPage("4", FirstRegionPage("<div class=\"title\"><a href=\"" + a + "</div>", "4"));
  RunList(server_.Url(kListing), "1");
  Targets expected = Opening(kListing);
  for (const char* page : {"1", "2", "3", "4"}) expected.push_back(PageTarget(kListing, page));
  EXPECT_EQ(server_.Targets(), expected);
  EXPECT_EQ(SavedNames(), Names{".url"});
  EXPECT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});
}

TEST_F(ListDownloadTest, AddressesThatAreNotHttpFetchNothingAndTheRunGoesOn) {
  server_.SetFirstPage(FirstRegionPage("", "1"));
  server_.SetPage(
      "1",
      FirstRegionPage(TitleItem("javascript:void(0)") + TitleItem("ftp:" + server_.OfferLink("x")) +
                          TitleItem("file:///etc/hostname") + TitleItem(server_.OfferLink("a")),
                      "1"));
  RunList(server_.Url(kListing), "1");
  EXPECT_EQ(server_.Targets(), (Targets{kListing, kListing, PageTarget(kListing, "1"),
                                        ListingServer::OfferTarget("a")}));
  EXPECT_EQ(SavedNames(), (Names{".url", ListingServer::OfferFolder("a")}));
  EXPECT_EQ(messages_->Texts(), std::vector<QString>{kFinalQuestion});
}

// Whether the listing's pages give items: with items, the close comes inside
// the item extraction; without, at the one moment of the page at which the
// run itself lets the window take input.
class WindowClosedTest : public ListDownloadTest, public testing::WithParamInterface<bool> {};

TEST_P(WindowClosedTest, WindowClosedDuringAPageEndsTheRunBeforeItsNextRequest) {
  const std::string items = GetParam() ? TitleItem(server_.OfferLink("a")) : "";
  server_.SetFirstPage(FirstRegionPage("", "3"));
  server_.SetOtherPages(FirstRegionPage(items, "3"));
  // Page 1's region is cut out before the window first handles events; the
  // close comes then, as a click on the close button would.
  RunList(server_.Url(kListing), "1", {}, [this] {
    QMetaObject::invokeMethod(
        Top(), [this] { Top()->close(); }, Qt::QueuedConnection);
  });
  EXPECT_FALSE(window().IsLoaded());
  EXPECT_EQ(server_.Targets(), (Targets{kListing, kListing, PageTarget(kListing, "1")}));
  EXPECT_EQ(SavedNames(), Names{});
  EXPECT_TRUE(messages_->Texts().empty()) << "no final question after a close";
}

INSTANTIATE_TEST_SUITE_P(Pages, WindowClosedTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithItems" : "WithoutItems";
                         });

TEST_F(ListDownloadTest, WindowClosedInsideAProductsPartEndsTheRunThere) {
  window().选择框_主图图片.SetChecked(true);
  ServeTwoPages();
  // The close comes while the main image part extracts its addresses.
  RunList(server_.Url(kListing), "1", {}, [this] {
    button_->on_state = [this](const ButtonState& state) {
      if (state.caption != QStringLiteral("正在下载宝贝主图数据")) return;
      QMetaObject::invokeMethod(
          Top(), [this] { Top()->close(); }, Qt::QueuedConnection);
    };
  });
  EXPECT_FALSE(window().IsLoaded());
  // Neither the image nor the next product nor the next page is fetched, and
  // the product folder made before the part stays as it was: empty.
  EXPECT_EQ(server_.Targets(), (Targets{kListing, kListing, PageTarget(kListing, "1"),
                                        ListingServer::OfferTarget("a")}));
  EXPECT_EQ(SavedNames(), Names{ListingServer::OfferFolder("a")});
  EXPECT_TRUE(fs::is_empty(save_folder_ / ListingServer::OfferFolder("a")));
  EXPECT_TRUE(messages_->Texts().empty()) << "no final question after a close";
}

}  // namespace
}  // namespace test_list_download
