// Pages the marketplace should never send: the run still finishes with its
// messages, writes nothing outside the save folder and leaves no temporary
// file behind.
#include <fstream>
#include <set>

#include "runtime/kernel/codec.h"
#include "tests/download/download_fixture.h"

namespace test_download {
namespace {

using test_support::FixtureMarketplace;
using test_support::ImageBytes;

const std::string kClosingQuestion = "下载完成,请问是否打开存放目录";
const std::string kNoColours = "该宝贝无颜色图！";

// Text keeps its characters as GBK bytes, so a round through it turns the UTF-8 literals into what
// the marketplace's pages hold.
std::string Gbk(std::string_view utf8) { return std::string(rt::TextFromUtf8(utf8).view()); }

// Adds whole pieces until the total is reached, so the result may run over by less than one piece:
// "ab" with a total of 3 gives "abab". The piece must not be empty, or the loop would not end.
std::string Repeated(std::string_view piece, std::size_t total) {
  std::string text;
  text.reserve(total + piece.size());
  while (text.size() < total) text += piece;
  return text;
}

class BadInputTest : public DownloadTest {
 protected:
  /// Downloads the page `body` served at /bad.html with every box ticked;
  /// checks what holds for every bad page and returns the save folder's
  /// tree.
  std::map<std::string, std::string> Download(const std::string& body) {
    market_.Serve("/bad.html", body);
    SetAddress(market_.Url("/bad.html"));
    ClickStart();
    EXPECT_TRUE(OutsideSaveFolder().empty());
    EXPECT_FALSE(boxes_.Texts().empty());
    // EXPECT_FALSE does not stop the test, so back() needs its own guard against an empty list.
    if (!boxes_.Texts().empty()) {
      EXPECT_EQ(boxes_.Texts().back(), kClosingQuestion);
    }
    const std::map<std::string, std::string> tree = Tree(SaveFolder());
    for (const auto& [name, bytes] : tree) {
      EXPECT_EQ(name.find(".vantrelo-"), std::string::npos) << "temporary left: " << name;
    }
    return tree;
  }

  /// What a page without title or regions leaves: its empty parts in the
  /// save folder itself.
  std::map<std::string, std::string> EmptyParts() const {
    // Keys ending in a slash are folders and have empty contents. With an empty title there is no
    // product folder, and the shortcut, elsewhere named after the product, is left with the bare
    // name ".url".
    return {{"宝贝主图/", ""},
            {"宝贝颜色图/", ""},
            {"描述源码.htm", ""},
            {"详情图片/", ""},
            {".url", "[InternetShortcut]\r\nURL=" + market_.Url("/bad.html") + "\r\n"}};
  }
};

TEST_F(BadInputTest, EmptyPageGivesTheEmptyPartsInTheSaveFolder) {
  EXPECT_EQ(Download(""), EmptyParts());
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kNoColours, kClosingQuestion}));
}

// The first two titles clean to nothing and behave like a missing title. A slash or backslash
// becomes a space instead, so the last two give a folder named by a single space.
TEST_F(BadInputTest, TitlesOfForbiddenCharactersOrSpacesAreTheEmptyTitle) {
  for (const char* title : {"?*:<>\"", "     ", " / ", "\\"}) {
    // A fresh root for each title, so that one round's files cannot appear in the next round's
    // tree. Download() is not used because it reads the fixture's own save folder.
    test_support::TemporaryFolder root;
    SetSaveFolder(root.path() + "/宝贝下载");
    market_.Serve("/bad.html", "<title>" + std::string(title) + "</title>");
    SetAddress(market_.Url("/bad.html"));
    ClickStart();
    const std::map<std::string, std::string> tree = Tree(root.path() + "/宝贝下载");
    if (std::string(title) == " / " || std::string(title) == "\\") {
      EXPECT_TRUE(tree.contains(" /宝贝主图/")) << "a slash cleans to a space: " << title;
      continue;
    }
    EXPECT_EQ(tree, EmptyParts()) << title;
  }
}

TEST_F(BadInputTest, TruncatedPageKeepsWhatItHolds) {
  const std::string page = market_.Fixture("product.htm");
  // Cut inside the second main image's address: the region has no "</ul>".
  const std::size_t cut = page.find("main2.jpg");
  // With npos, substr would return the whole page and the test would no longer be about a cut one.
  ASSERT_NE(cut, std::string::npos);
  const std::map<std::string, std::string> tree = Download(page.substr(0, cut));
  EXPECT_TRUE(tree.contains(ProductName() + "/宝贝主图/"));
  // Even the first main image is expected to be absent: a region whose end is missing gives no
  // images, though its folder is still made.
  EXPECT_FALSE(tree.contains(ProductName() + "/宝贝主图/主图1.jpg"));
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kNoColours, kClosingQuestion}));
}

TEST_F(BadInputTest, HugePageIsDownloadedLikeASmallOne) {
  const std::string page = market_.Fixture("product.htm");
  // Over 10 MiB of comment, made of pieces such as "https", "//" and a lone quote that resemble
  // parts of an address, placed just before the end of the body.
  const std::string filler = "<!--" + Repeated(Gbk("填充 https //x \"//y "), 10 << 20) + "-->";
  const std::size_t body_end = page.find("</body>");
  const std::map<std::string, std::string> tree =
      Download(page.substr(0, body_end) + filler + page.substr(body_end));
  std::map<std::string, std::string> expected = StandardProductTree();
  // The shortcut records the address the page came from, so this one entry differs from the
  // standard tree.
  expected[ProductName() + "/" + ProductName() + ".url"] =
      "[InternetShortcut]\r\nURL=" + market_.Url("/bad.html") + "\r\n";
  EXPECT_EQ(tree, expected);
}

// Repeats the opening marks of the title and the regions without the ends they need, to a little
// over 1 MiB. The unclosed title counts as empty, hence the empty parts directly in the save
// folder.
TEST_F(BadInputTest, MarkersWithoutTheirEndsFindNothing) {
  const std::string page =
      "<title>" + Gbk("无尾 ") +
      Repeated(
          "tab-content-container original\":\"//a list-leading class=\"table-sku title=\" "
          "desc-lazyload-container data-tfs-url=\" offer_id:\" <title>",
          1 << 20);
  const std::map<std::string, std::string> tree = Download(page);
  EXPECT_EQ(tree, EmptyParts());
  EXPECT_EQ(market_.RequestCount("/bad.html"), 2);
  // The two requests for the page are the whole list, so no address was made up from the loose
  // markers and fetched.
  EXPECT_EQ(market_.Requests().size(), 2u);
}

TEST_F(BadInputTest, PageNotInGbkStillNamesOneFolderInsideTheSaveFolder) {
  std::string page = market_.Fixture("product.htm");
  const std::string gbk_title = Gbk("億嘰 春装/连衣裙 - 阿里巴巴");
  page.replace(page.find(gbk_title), gbk_title.size(), "\xE6\x98\xA5\xE8\xA3\x85 UTF-8\xFF\xFE");
  const std::map<std::string, std::string> tree = Download(page);
  std::set<std::string> top;
  // A name without a slash is taken whole, so a file lying loose in the save folder would count as
  // a second entry and fail the check below.
  for (const auto& [name, bytes] : tree) top.insert(name.substr(0, name.find('/')));
  ASSERT_EQ(top.size(), 1u);
  // The folder's name is read from the tree, not spelled out, since the test only requires that
  // the odd bytes give one usable name.
  const std::string folder = *top.begin();
  EXPECT_EQ(tree.at(folder + "/宝贝主图/主图1.jpg"), ImageBytes("/img/main1.jpg"));
}

TEST_F(BadInputTest, ColourTitlesAndImageNamesStayInsideTheirFolders) {
  const std::string host = market_.Host();
  // With its "1__" in front the name is 303 bytes long, above the 255 that common Linux file
  // systems allow for one name.
  const std::string too_long(300, 'n');
  const std::string page =
      "<title>颜色</title><ul class=\"list-leading\">"
      "<li title=\"../../逃出\" data='\"original\":\"//" +
      host + "/img/c1.jpg\"'></li><li title=\"..\" data='\"original\":\"//" + host +
      "/img/c2.jpg\"'></li></ul>"
      "<div class=\"desc-lazyload-container\" data-tfs-url=\"//" +
      host + "/desc/bad.js\"></div>offer_id:\"1\"";
  market_.Serve("/desc/bad.js?t=1", "var offer_details={\"content\":\"<img src=\\\"//" + host +
                                        "/dimg/" + too_long + "\\\"><img src=\\\"//" + host +
                                        "/dimg/d1.jpg\\\"><img src=\\\"//" + host +
                                        "/dimg/a/\\\">\"};");
  const std::map<std::string, std::string> tree = Download(Gbk(page));
  const std::string folder = "颜色/";
  // Slashes in a title become spaces, so "../../逃出" is one plain file name. The title ".." with
  // ".jpg" added is "...jpg", which no longer means the parent folder.
  EXPECT_EQ(tree.at(folder + "宝贝颜色图/.. .. 逃出.jpg"), ImageBytes("/img/c1.jpg"));
  EXPECT_EQ(tree.at(folder + "宝贝颜色图/...jpg"), ImageBytes("/img/c2.jpg"));
  EXPECT_FALSE(tree.contains(folder + "详情图片/1__" + too_long)) << "the name is refused";
  // The number follows the image's place in the description: the second image stays 2 although the
  // first was not saved.
  EXPECT_EQ(tree.at(folder + "详情图片/2__d1.jpg"), ImageBytes("/dimg/d1.jpg"));
  EXPECT_FALSE(tree.contains(folder + "详情图片/3__a/"));
  EXPECT_FALSE(tree.contains(folder + "详情图片/3__a"));
  // Colour images were found, so the message about missing ones is absent, and the refused detail
  // images bring up no message of their own.
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kClosingQuestion});
}

}  // namespace
}  // namespace test_download
