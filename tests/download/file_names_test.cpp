// Title cleaning on GBK bytes: the three passes in their order, and a second
// byte that looks like "\" or "|" never taken for one.
#include "downloader/download/file_names.h"

#include <gtest/gtest.h>

#include "runtime/kernel/codec.h"

namespace {

using vorpek::CleanFileName;
using vorpek::ProductFolderName;
using vorpek::Text;

Text Gbk(std::string_view utf8) { return rt::TextFromUtf8(utf8); }

struct Case {
  const char* title;     // UTF-8
  const char* expected;  // UTF-8
};

TEST(CleanFileNameTest, RunsTheThreePassesInOrder) {
  const Case cases[] = {
      {"A B/C", "AB C"},
      {"X - 阿里巴巴", "X"},
      {"X/-/阿里巴巴", "X"},
      {"型号:X*Y?", "型号XY"},
      {"a|b", "a|b"},
      {"", ""},
      {"\"<引号>\"", "引号"},
      {"a\\b", "a b"},
      {"   ", ""},
      {"?*:<>\"", ""},
      {"制表\t符　全角.", "制表\t符　全角."},
      {"春装 - 阿里巴巴 - 阿里巴巴", "春装"},
      {"a-阿里巴巴b", "ab"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(CleanFileName(Gbk(row.title)), Gbk(row.expected)) << row.title;
  }
}

TEST(CleanFileNameTest, LeavesSecondBytesThatLookLikeSeparatorsAlone) {
  // 嘰 is 87 5C and 億 is 83 7C in GBK.
  const Text title = Text::FromBytes("\x87\x5C \x83\x7C/\\");
  EXPECT_EQ(CleanFileName(title), Text::FromBytes("\x87\x5C\x83\x7C  "));
}

TEST(CleanFileNameTest, LeavesTheCallersTitleUnchanged) {
  const Text title = Gbk("a b");
  CleanFileName(title);
  EXPECT_EQ(title, Gbk("a b"));
}

TEST(ProductFolderNameTest, TakesDotAndDotDotForTheEmptyTitle) {
  const Case cases[] = {
      {".", ""},
      {"..", ""},
      {" . . ", ""},
      {"..?", ""},
      {"...", "..."},
      {". x", ".x"},
      {"春装 - 阿里巴巴", "春装"},
      {"/", " "},
      {"", ""},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(ProductFolderName(Gbk(row.title)), Gbk(row.expected)) << row.title;
  }
}

}  // namespace
