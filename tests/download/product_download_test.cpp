// The start button of the real main window, offscreen, against the fixture
// marketplace: what is requested, in which order, and every byte of what is
// saved, for one product at a time.
#include <QWidget>
#include <fstream>
#include <optional>

#include "runtime/kernel/codec.h"
#include "tests/download/download_fixture.h"
#include "tests/windows/modal_answer.h"

namespace test_download {
namespace {

using test_support::FixtureMarketplace;
using test_support::ImageBytes;
using Answer = MessageBoxes::Answer;

const std::string kClosingQuestion = "下载完成,请问是否打开存放目录";
const std::string kNoColours = "该宝贝无颜色图！";
const std::string kNoAddress = "请先输入宝贝地址！";
const std::string kNoSaveFolder = "请先选择文件保存位置！";

// The GBK bytes of a UTF-8 literal, for pages served to the product and for finding text inside a
// GBK fixture.
std::string Gbk(std::string_view utf8) { return std::string(rt::TextFromUtf8(utf8).view()); }

// Changes the first occurrence alone and returns the text as it came when there is none. A later
// test relies on this to add an item to one list, though the page may hold several "</ul>".
std::string Replaced(std::string text, const std::string& sought, const std::string& by) {
  const std::size_t at = text.find(sought);
  if (at != std::string::npos) text.replace(at, sought.size(), by);
  return text;
}

// The whole order of a standard run: the page twice, the main images, the colours, the description
// and then its images. main1 and d1 stand here twice because a repeated address is fetched again,
// not reused.
std::vector<std::string> StandardTargets() {
  return {FixtureMarketplace::kProductPath,
          FixtureMarketplace::kProductPath,
          "/img/main1.jpg",
          "/img/main2.jpg",
          "/img/main1.jpg",
          "/img/c1.jpg",
          "/img/c2.jpg",
          FixtureMarketplace::kDescriptionTarget,
          "/dimg/d1.jpg",
          "/dimg/d2.png?x=1",
          "/dimg/d1.jpg"};
}

// From now on `target` is served as a server that breaks every transfer off
// half way serves it: the whole body's length announced, its first `sent`
// bytes (half of them unless given) sent, then the connection closed.
void ServeBrokenOff(FixtureMarketplace& market, const std::string& target,
                    std::optional<std::size_t> sent = std::nullopt) {
  const std::string body = market.Body(target);
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" +
                            body.substr(0, sent.value_or(body.size() / 2));
  market.Serve(
      target, [reply](const test_support::RecordedRequest&) { return test_support::Reply{reply}; });
}

class ProductDownloadTest : public DownloadTest {};

TEST_F(ProductDownloadTest, EveryBoxTickedSavesTheWholeProductAndOpensItsFolder) {
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();

  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree());
  EXPECT_EQ(market_.RequestedTargets(), StandardTargets());
  // An ASSERT, as the next line takes the first message and must not run on an empty list.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  const ShownMessage& question = boxes_.Shown()[0];
  EXPECT_EQ(question.text, kClosingQuestion);
  EXPECT_EQ(question.caption, "信息：");
  EXPECT_TRUE(question.with_cancel);
  EXPECT_FALSE(question.owned_by_main_window);
  // The opened path is the product's own folder inside the save folder, without a slash at its
  // end.
  EXPECT_EQ(opener_.Opened(1), std::vector<std::string>{(SaveFolder() / ProductName()).string()});
  EXPECT_TRUE(OutsideSaveFolder().empty());
}

// Every request has to be a GET; the description's leaves the loop before the User-Agent check,
// since that header belongs to the other way of reading.
TEST_F(ProductDownloadTest, ImagesComeWithTheHttpReadAndTheDescriptionAsAPlainGet) {
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  const std::vector<test_support::RecordedRequest> requests = market_.Requests();
  // Without this count the loop below would pass on an empty list of requests.
  ASSERT_EQ(requests.size(), StandardTargets().size());
  for (const test_support::RecordedRequest& request : requests) {
    EXPECT_EQ(request.Method(), "GET") << request.Target();
    if (request.Target() == FixtureMarketplace::kDescriptionTarget) continue;
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)")
        << request.Target();
  }
}

// The flag beside a caption stays false through the three parts and is true once the resting
// caption is back.
TEST_F(ProductDownloadTest, StartButtonNamesEachPartWhileItRuns) {
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  const std::vector<std::pair<std::string, bool>> expected = {
      {"正在下载宝贝主图数据", false},
      {"正在下载宝贝颜色图数据", false},
      {"正在下载宝贝详情数据", false},
      {"开始下载", true},
  };
  EXPECT_EQ(button_.States(), expected);
}

// Both ways of declining are tried, one scripted answer for each run. The second run saves over
// the first, so the tree is still that of a single download.
TEST_F(ProductDownloadTest, CancelAtTheClosingQuestionOpensNothing) {
  for (Answer answer : {Answer::kCancel, Answer::kClose}) {
    boxes_.Script({answer});
    SetAddress(market_.Url(FixtureMarketplace::kProductPath));
    ClickStart();
  }
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kClosingQuestion, kClosingQuestion}));
  EXPECT_TRUE(opener_.NothingOpened());
  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree());
}

TEST_F(ProductDownloadTest, AddressWithoutExactHttpIsRefusedBeforeAnyRequest) {
  const std::vector<std::string> addresses = {
      "", "请输入1688阿里巴巴平台的宝贝地址链接",
      "HTTP://" + market_.Host() + FixtureMarketplace::kProductPath,
      "Http://" + market_.Host() + FixtureMarketplace::kProductPath, "ftp://x/y"};
  // The comma joins both calls into the loop's one statement, so each address is entered and then
  // started.
  for (const std::string& address : addresses) SetAddress(address), ClickStart();
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(addresses.size(), kNoAddress));
  for (const ShownMessage& shown : boxes_.Shown()) {
    EXPECT_FALSE(shown.with_cancel);
    EXPECT_FALSE(shown.owned_by_main_window);
  }
  EXPECT_TRUE(market_.Requests().empty());
  // The refusal comes before any folder is created, so even the save folder itself is still
  // missing.
  EXPECT_FALSE(fs::exists(SaveFolder())) << "nothing is made";
}

// Nothing listens on the port, so the page is empty and gives no title. With an empty product name
// the parts lie directly in the save folder and the shortcut is called just ".url".
TEST_F(ProductDownloadTest, PageThatFailsToLoadSavesItsEmptyPartsInTheSaveFolder) {
  const std::string address =
      "http://127.0.0.1:" + std::to_string(test_support::UnusedPort()) + "/offer/1.html";
  SetAddress(address);
  ClickStart();
  const std::map<std::string, std::string> expected = {
      {"宝贝主图/", ""},
      {"宝贝颜色图/", ""},
      {"描述源码.htm", ""},
      {"详情图片/", ""},
      {".url", "[InternetShortcut]\r\nURL=" + address + "\r\n"}};
  EXPECT_EQ(Tree(SaveFolder()), expected);
  ASSERT_EQ(boxes_.Texts(), (std::vector<std::string>{kNoColours, kClosingQuestion}));
  // The message about missing colours appears while the button still names the colour part, before
  // the description is begun.
  EXPECT_EQ(boxes_.Shown()[0].start_button, "正在下载宝贝颜色图数据");
  // The slash at the end is what remains of save folder + "/" + product name when the name is
  // empty.
  EXPECT_EQ(opener_.Opened(1), std::vector<std::string>{SaveFolder().string() + "/"});
}

// "http" may stand anywhere in the text, not just at its start. The text before it still spoils
// the address, so the run ends with the same two messages as a page that fails to load.
TEST_F(ProductDownloadTest, AnAddressWithHttpInsideItPassesTheCheck) {
  SetAddress("见 http://" + market_.Host() + FixtureMarketplace::kProductPath);
  ClickStart();
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kNoColours, kClosingQuestion}));
  EXPECT_TRUE(fs::is_directory(SaveFolder() / "宝贝主图"));
}

TEST_F(ProductDownloadTest, ColoursComeFromTheSkuTableWhenTheListIsMissing) {
  SetAddress(market_.Url(FixtureMarketplace::kTableProductPath));
  ClickStart();
  // Four addresses, two titles: the blank title is dropped, so the third
  // address pairs with nothing, and "?" cleans to nothing.
  const std::map<std::string, std::string> expected = {
      {"表格款/", ""},
      {"表格款/宝贝主图/", ""},
      {"表格款/宝贝颜色图/", ""},
      {"表格款/宝贝颜色图/嘰 ...jpg", ImageBytes("/img/t1.jpg")},
      {"表格款/宝贝颜色图/.jpg", ImageBytes("/img/t2.jpg")},
      {"表格款/描述源码.htm", ""},
      {"表格款/详情图片/", ""},
      {"表格款/表格款.url",
       "[InternetShortcut]\r\nURL=" + market_.Url(FixtureMarketplace::kTableProductPath) + "\r\n"},
  };
  // The first name is the cleaned title "嘰 .." with ".jpg" added, hence three dots in a row; the
  // second is an empty title with the same ending.
  EXPECT_EQ(Tree(SaveFolder()), expected);
  // Two images are requested for the four addresses of the table: an address left without a title
  // is not fetched at all. The description is asked for, yet its source is saved empty.
  EXPECT_EQ(market_.RequestedTargets(),
            (std::vector<std::string>{FixtureMarketplace::kTableProductPath,
                                      FixtureMarketplace::kTableProductPath, "/img/t1.jpg",
                                      "/img/t2.jpg", "/desc/table.js?t=7"}));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kClosingQuestion});
}

// Regions are cut with their markers compared exactly, items collected
// ignoring case; a region without its end counts as missing.
TEST_F(ProductDownloadTest, RegionsAndItemsAreFoundAsTheirMarkersSay) {
  const std::string host = market_.Host();
  // One list item with its title and image address. The address starts with "//", so it becomes
  // complete only when the page is normalised.
  auto item = [&](const std::string& image, const std::string& title) {
    return "<li title=\"" + title + "\" data='{\"original\":\"//" + host + "/img/" + image +
           "\"}'></li>";
  };
  struct Row {
    std::string page;
    std::map<std::string, std::string> colours;  // 宝贝颜色图 by name
    std::vector<std::string> main_images;        // 宝贝主图, in order
    bool no_colours_message;
  } const rows[] = {
      // "list-leading" without "</ul>" after it: the SKU table is tried.
      {"<title>a</title><div class=\"list-leading\">" + item("c1.jpg", "甲") +
           "</div><table class=\"table-sku\">" + item("c2.jpg", "乙") + "</table>",
       {{"乙.jpg", "/img/c2.jpg"}},
       {},
       false},
      // Region markers in other capitals are not found; the item markers are.
      {"<title>b</title><ul class=\"Tab-Content-Container\">" + item("main1.jpg", "x") +
           "</ul><ul class=\"tab-content-container\"><li data='{\"ORIGINAL\":\"//" + host +
           "/img/main2.jpg\"}'></li></ul><ul class=\"List-Leading\">" + item("c1.jpg", "丙") +
           "</ul>",
       {},
       {"/img/main2.jpg"},
       true},
      // Two colours cleaning to one name: the later one's image stays.
      {"<title>c</title><ul class=\"list-leading\">" + item("c1.jpg", "红 色") +
           item("c2.jpg", "红色") + "</ul>",
       {{"红色.jpg", "/img/c2.jpg"}},
       {},
       false},
  };
  for (const Row& row : rows) {
    // "<title>" is 7 characters long, so position 7 holds the one-letter title: a, b or c. The
    // letter also names the served page and the product's folder, which keeps the rows apart in
    // one save folder.
    const std::string name = row.page.substr(7, 1);
    market_.Serve("/" + name + ".html", Gbk(row.page));
    SetAddress(market_.Url("/" + name + ".html"));
    ClickStart();
    const std::map<std::string, std::string> tree = Tree(SaveFolder() / name);
    std::map<std::string, std::string> colours;
    std::vector<std::string> main_images;
    for (const auto& [path, bytes] : tree) {
      // "宝贝颜色图/" is five characters of 3 bytes in UTF-8 and a slash, 5 * 3 + 1 = 16 bytes, so
      // substr(16) leaves the bare file name. The folder's own entry ends in "/" and is passed
      // over.
      if (path.starts_with("宝贝颜色图/") && !path.ends_with("/")) colours[path.substr(16)] = bytes;
      // The map is sorted by path, so the contents arrive in the order of the numbers in the file
      // names.
      if (path.starts_with("宝贝主图/") && !path.ends_with("/")) main_images.push_back(bytes);
    }
    std::map<std::string, std::string> expected_colours;
    for (const auto& [file, target] : row.colours) expected_colours[file] = ImageBytes(target);
    std::vector<std::string> expected_main;
    for (const std::string& target : row.main_images) expected_main.push_back(ImageBytes(target));
    EXPECT_EQ(colours, expected_colours) << name;
    EXPECT_EQ(main_images, expected_main) << name;
    // The colour folder is made even for row b, where no colour is found.
    EXPECT_TRUE(tree.contains("宝贝颜色图/")) << name;
  }
  // One closing question for each row, and before the second one the message of row b, the row
  // without colours.
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kClosingQuestion, kNoColours,
                                                      kClosingQuestion, kClosingQuestion}));
}

TEST_F(ProductDownloadTest, BoxesUntickedAndAFolderChangedDuringAnEarlierPartApplyToTheRest) {
  const fs::path other = fs::path(root_.path()) / "另一个";
  // Runs when the button takes the caption of the main images, so that part is already under way
  // and the changes reach the parts after it.
  button_.OnCaption("正在下载宝贝主图数据", [&] {
    SetTicked("选择框_颜色图", false);
    SetTicked("选择框_描述源码", false);
    SetSaveFolder(other.string());
  });
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();

  std::map<std::string, std::string> main_images;
  std::map<std::string, std::string> rest;
  // Sorts the standard tree by part: the main images belong to the old folder, the description's
  // images and the shortcut to the new one. The colours and the description source, both unticked,
  // fall into neither.
  for (const auto& [name, bytes] : StandardProductTree()) {
    if (name.find("宝贝主图") != std::string::npos) main_images[name] = bytes;
    if (name.find("详情图片") != std::string::npos || name.ends_with(".url")) rest[name] = bytes;
  }
  // The product folder's own entry contains none of the names sought above, so it is added to both
  // trees by hand.
  main_images[ProductName() + "/"] = "";
  rest[ProductName() + "/"] = "";
  EXPECT_EQ(Tree(SaveFolder()), main_images);
  EXPECT_EQ(Tree(other), rest);
  EXPECT_EQ(market_.RequestCount("/img/c1.jpg"), 0);
  // The description is still fetched once with its source box unticked, because its images are cut
  // from the same text.
  EXPECT_EQ(market_.RequestCount(FixtureMarketplace::kDescriptionTarget), 1);
  // The folder offered at the end is the one in force then, not the one the run began with.
  EXPECT_EQ(opener_.Opened(1), std::vector<std::string>{(other / ProductName()).string()});
}

TEST_F(ProductDownloadTest, EachBoxDecidesItsOwnPart) {
  struct Row {
    std::vector<const char*> unticked;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    bool description_fetched;
  } const rows[] = {
      {{"选择框_主图图片", "选择框_颜色图", "选择框_详情图", "选择框_描述源码",
        "选择框_创建快捷方式"},
       {},
       {"宝贝主图/", "宝贝颜色图/", "描述源码.htm", "详情图片/", ProductName() + ".url"},
       false},
      {{"选择框_详情图"}, {"描述源码.htm"}, {"详情图片/"}, true},
      {{"选择框_描述源码"}, {"详情图片/3__d1.jpg"}, {"描述源码.htm"}, true},
      {{"选择框_创建快捷方式"}, {"宝贝颜色图/红色.jpg"}, {ProductName() + ".url"}, true},
  };
  for (const Row& row : rows) {
    // A marketplace for each row, so that its request counts start from zero.
    test_support::FixtureMarketplace market;
    // The distance from the first row is the row's index, which gives the folders 0 to 3 and keeps
    // a file of one row from counting as present in the next.
    const fs::path folder = fs::path(root_.path()) / std::to_string(&row - rows);
    SetSaveFolder(folder.string());
    for (const char* box : {"选择框_主图图片", "选择框_颜色图", "选择框_详情图", "选择框_描述源码",
                            "选择框_创建快捷方式"}) {
      // Boxes keep their state from row to row, so all are ticked again before the row's own are
      // cleared.
      SetTicked(box, true);
    }
    for (const char* box : row.unticked) SetTicked(box, false);
    SetAddress(market.Url(FixtureMarketplace::kProductPath));
    ClickStart();
    const std::map<std::string, std::string> tree = Tree(folder / ProductName());
    // The product folder is made even when every part is unticked.
    EXPECT_TRUE(fs::is_directory(folder / ProductName()));
    for (const std::string& name : row.present) EXPECT_TRUE(tree.contains(name)) << name;
    for (const std::string& name : row.absent) EXPECT_FALSE(tree.contains(name)) << name;
    // Either description box is enough to cause the fetch; it is left out when both are unticked,
    // as in the first row.
    EXPECT_EQ(market.RequestCount(FixtureMarketplace::kDescriptionTarget),
              row.description_fetched ? 1 : 0);
  }
  // No row brings up the message about missing colours, not even the first, where the colour part
  // is off.
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(std::size(rows), kClosingQuestion));
}

TEST_F(ProductDownloadTest, ASecondDownloadOverwritesSameNamesAndKeepsTheRest) {
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  // A number the product does not use, so a folder emptied before the second run would lose this
  // file.
  const fs::path extra = SaveFolder() / ProductName() / "宝贝主图" / "主图9.jpg";
  std::ofstream(extra) << "kept";
  market_.Serve("/img/main2.jpg", ImageBytes("changed"), "image/jpeg");
  ClickStart();
  std::map<std::string, std::string> expected = StandardProductTree();
  expected[ProductName() + "/宝贝主图/主图2.jpg"] = ImageBytes("changed");
  expected[ProductName() + "/宝贝主图/主图9.jpg"] = "kept";
  EXPECT_EQ(Tree(SaveFolder()), expected);
}

// A title that cleans to "." or ".." names no folder of its own: the parts
// go to the save folder itself, never to its parent.
TEST_F(ProductDownloadTest, DotTitlesSaveIntoTheSaveFolderItself) {
  for (const char* title : {".", "..", " . . ", "/.."}) {
    test_support::TemporaryFolder root;
    const fs::path save = fs::path(root.path()) / "宝贝下载";
    SetSaveFolder(save.string());
    // The fixture is GBK, so the title sought is turned into GBK as well; the titles put in its
    // place are ASCII and the same in both encodings.
    const std::string page =
        Replaced(market_.Fixture("product.htm"), Gbk("億嘰 春装/连衣裙 - 阿里巴巴"), title);
    market_.Serve("/dots.html", page);
    SetAddress(market_.Url("/dots.html"));
    ClickStart();
    const std::map<std::string, std::string> tree = Tree(save);
    // Here the slash turns into a space, and " .." is an ordinary folder name. The parts therefore
    // lie one level down, and the checks below do not fit this title.
    if (std::string(title) == "/..") {
      EXPECT_TRUE(tree.contains(" ../宝贝主图/主图1.jpg")) << "\"/..\" cleans to \" ..\"";
      continue;
    }
    EXPECT_EQ(tree.at("宝贝主图/主图1.jpg"), ImageBytes("/img/main1.jpg")) << title;
    EXPECT_TRUE(tree.contains(".url")) << title;
    std::vector<std::string> beside;
    // Had ".." been followed, the parts would lie beside the save folder, so that folder must be
    // the only entry of the root.
    for (const auto& entry : fs::directory_iterator(root.path())) {
      beside.push_back(entry.path().filename());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"宝贝下载"}) << title;
  }
  EXPECT_EQ(opener_.Opened(4).size(), 4u);
}

TEST_F(ProductDownloadTest, AnEmptyFetchKeepsWhatAnEarlierDownloadWrote) {
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  // Now the images answer nothing (an error page without body, an empty
  // 200), the description is gone, and a fourth main image, new, is empty.
  market_.Serve("/img/main1.jpg", [](const test_support::RecordedRequest&) {
    return test_support::Reply{test_support::Response("404 Not Found", {}, "")};
  });
  // A 200 with an empty body must be treated like the 404 above: the earlier image stays.
  market_.Serve("/img/main2.jpg", "", "image/jpeg");
  market_.Serve("/img/main4.jpg", "", "image/jpeg");
  market_.Serve(FixtureMarketplace::kDescriptionTarget, "", "text/plain");
  // The new item goes in before the first "</ul>", which makes it the fourth main image.
  market_.Serve(FixtureMarketplace::kProductPath,
                Replaced(market_.Fixture("product.htm"), "</ul>",
                         "<li data-imgs='{\"original\":\"//" + market_.Host() +
                             "/img/main4.jpg\"}'></li></ul>"));
  ClickStart();
  std::map<std::string, std::string> expected = StandardProductTree();
  // No earlier file has this name, so the empty result is written. Everything else, with the
  // description source and its images, is still what the first run saved.
  expected[ProductName() + "/宝贝主图/主图4.jpg"] = "";
  EXPECT_EQ(Tree(SaveFolder()), expected);
  EXPECT_EQ(market_.RequestCount("/img/main4.jpg"), 1);
}

TEST_F(ProductDownloadTest, ImagesBrokenOffKeepEveryByteAnEarlierDownloadWrote) {
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  for (const std::string& target : FixtureMarketplace::StandardImageTargets()) {
    ServeBrokenOff(market_, target);
  }
  ClickStart();
  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree());
  EXPECT_EQ(market_.RequestCount("/img/main2.jpg"), 2) << "fetched again, and broken off";
  EXPECT_EQ(market_.RequestCount("/dimg/d2.png?x=1"), 2);
}

// Part of an image never stands under its name as if it were all of it; the
// images after it are fetched and saved as ever.
TEST_F(ProductDownloadTest, AnImageBrokenOffLeavesAnEmptyFileAndTheNextIsSavedWhole) {
  for (const char* target : {"/img/main2.jpg", "/img/c1.jpg", "/dimg/d2.png?x=1"}) {
    ServeBrokenOff(market_, target);
  }
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  std::map<std::string, std::string> expected = StandardProductTree();
  for (const char* file :
       {"/宝贝主图/主图2.jpg", "/宝贝颜色图/红色.jpg", "/详情图片/2__d2.png?x=1"}) {
    expected.at(ProductName() + file) = "";
  }
  EXPECT_EQ(Tree(SaveFolder()), expected);
  EXPECT_EQ(market_.RequestedTargets(), StandardTargets());
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kClosingQuestion});
}

// The product page is used as far as it came: here up to the description's
// region, so the images are all there and the description is not.
TEST_F(ProductDownloadTest, AProductPageBrokenOffIsDownloadedAsFarAsItCame) {
  const std::size_t cut = market_.Body(FixtureMarketplace::kProductPath).find("desc-lazyload");
  ASSERT_NE(cut, std::string::npos);
  ServeBrokenOff(market_, FixtureMarketplace::kProductPath, cut);
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  std::map<std::string, std::string> expected = StandardProductTree();
  expected.at(ProductName() + "/描述源码.htm") = "";
  std::erase_if(expected, [](const auto& entry) {
    return entry.first.starts_with(ProductName() + "/详情图片/") &&
           entry.first != ProductName() + "/详情图片/";
  });
  EXPECT_EQ(Tree(SaveFolder()), expected);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kClosingQuestion});
}

TEST_F(ProductDownloadTest, SaveFolderThatIsAFileOrCannotBeMadeEndsTheProduct) {
  const fs::path file = fs::path(root_.path()) / "一个文件";
  std::ofstream(file) << "x";
  // Three ways to have no folder: the path is a file, its parent is a file, or it lies under
  // /proc, where not even root can make one.
  for (const std::string& folder : {file.string(), file.string() + "/宝贝下载",
                                    std::string("/proc/vantrelo-no-such/宝贝下载")}) {
    SetSaveFolder(folder);
    SetAddress(market_.Url(FixtureMarketplace::kProductPath));
    ClickStart();
  }
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(3, kNoSaveFolder));
  for (const ShownMessage& shown : boxes_.Shown()) {
    // Unlike the refusal of an address and the closing question, this message belongs to the main
    // window.
    EXPECT_TRUE(shown.owned_by_main_window);
    EXPECT_FALSE(shown.with_cancel);
  }
  EXPECT_EQ(market_.RequestCount("/img/main1.jpg"), 0);
  EXPECT_EQ(ReadFile(file), "x");
  // The file is still alone in the root, so no attempt left a folder behind.
  EXPECT_EQ(OutsideSaveFolder(), std::vector<std::string>{"一个文件"});
}

// Closing the main window while a part takes input stops the run there: no
// further request, file or message.
TEST_F(ProductDownloadTest, ClosingTheMainWindowStopsTheDownloadBeforeItsNextRequest) {
  // The window closes from inside the running part, the moment the button shows the first caption.
  button_.OnCaption("正在下载宝贝主图数据",
                    [] { rt::LiveWidget(vorpek::TheMainWindow())->close(); });
  SetAddress(market_.Url(FixtureMarketplace::kProductPath));
  ClickStart();
  EXPECT_FALSE(window().IsLoaded());
  EXPECT_EQ(market_.RequestedTargets(),
            (std::vector<std::string>{FixtureMarketplace::kProductPath,
                                      FixtureMarketplace::kProductPath}));
  // The product folder was made before the close; the folder of the main images was not.
  EXPECT_EQ(Tree(SaveFolder()), (std::map<std::string, std::string>{{ProductName() + "/", ""}}));
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ProductDownloadTest, ClosingTheModalMainWindowMidRunReturnsAsANormalCloseDoes) {
  rt::CloseWindowUnit(window());
  // The close takes effect through the event loop, so events are run until the window is gone, at
  // most 100 rounds.
  for (int round = 0; round < 100 && window().IsLoaded(); ++round) rt::ProcessEvents();
  ASSERT_FALSE(window().IsLoaded());
  button_.OnCaption("正在下载宝贝详情数据",
                    [] { rt::LiveWidget(vorpek::TheMainWindow())->close(); });
  // RunMainWindow blocks until its window closes, so the clicks are queued beforehand and run
  // inside its loop. The folder and the address are set there because they are meant for the new
  // window.
  test_windows::Later([this] {
    SetSaveFolder(SaveFolder().string());
    SetAddress(market_.Url(FixtureMarketplace::kProductPath));
    ClickStart();
  });
  vorpek::RunMainWindow();  // returns only once the window has closed

  std::vector<std::string> targets = StandardTargets();
  // 2 page requests, 3 main images, 2 colours and the description make 8.
  targets.resize(8);  // up to the description, none of its images
  EXPECT_EQ(market_.RequestedTargets(), targets);
  const std::map<std::string, std::string> tree = Tree(SaveFolder() / ProductName());
  EXPECT_TRUE(tree.contains("宝贝颜色图/红色.jpg"));
  // Closed while the description's images were being collected: the
  // source was saved before, no image after.
  EXPECT_TRUE(tree.contains("描述源码.htm"));
  EXPECT_TRUE(tree.contains("详情图片/"));
  EXPECT_FALSE(tree.contains("详情图片/1__d1.jpg"));
  EXPECT_FALSE(tree.contains(ProductName() + ".url"));
  EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace
}  // namespace test_download
