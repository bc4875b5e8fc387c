/*
 * Reads a folder into a sorted map and builds the map that a full download of the standard product
 * should give, so that a test compares the two with one equality. Tree() gets each file's content
 * from ReadFile(), and both sides use the same keys, a folder's ending in "/". A missing, extra or
 * changed entry therefore shows up as a difference. Contents are compared byte for byte, whatever
 * their encoding.
 */
#include "tests/download/product_tree.h"

#include <fstream>
#include <iterator>

namespace test_download {

std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  if (!fs::is_directory(folder)) return tree;
  // Folders get entries of their own, so an empty one still counts in a comparison.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      tree[relative + "/"] = "";
    } else {
      tree[relative] = ReadFile(entry.path());
    }
  }
  return tree;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, std::string> StandardProductTree(
    const test_support::FixtureMarketplace& market) {
  using test_support::FixtureMarketplace;
  using test_support::ImageBytes;
  const std::string folder = ProductName() + "/";
  // 主图3 repeats the first image because the page lists that address twice.
  return {
      {folder, ""},
      {folder + "宝贝主图/", ""},
      {folder + "宝贝主图/主图1.jpg", ImageBytes("/img/main1.jpg")},
      {folder + "宝贝主图/主图2.jpg", ImageBytes("/img/main2.jpg")},
      {folder + "宝贝主图/主图3.jpg", ImageBytes("/img/main1.jpg")},
      {folder + "宝贝颜色图/", ""},
      {folder + "宝贝颜色图/红色.jpg", ImageBytes("/img/c1.jpg")},
      {folder + "宝贝颜色图/蓝 白億嘰.jpg", ImageBytes("/img/c2.jpg")},
      {folder + "描述源码.htm", market.Fixture("description_expected.htm")},
      {folder + "详情图片/", ""},
      {folder + "详情图片/1__d1.jpg", ImageBytes("/dimg/d1.jpg")},
      {folder + "详情图片/2__d2.png?x=1", ImageBytes("/dimg/d2.png?x=1")},
      {folder + "详情图片/3__d1.jpg", ImageBytes("/dimg/d1.jpg")},
      {folder + ProductName() + ".url",
       "[InternetShortcut]\r\nURL=" + market.Url(FixtureMarketplace::kProductPath) + "\r\n"},
  };
}

}  // namespace test_download
