// The cookie file's place and its line format.
#include "runtime/internet/cookie_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace {

using rt::internet::CookieFilePath;
using rt::internet::IsCookieLine;
using rt::internet::ReadCookieFile;
using rt::internet::WriteCookieFile;

using test_support::ScopedVariable;

TEST(CookieFilePathTest, FollowsXdgDataHomeElseTheHomeFolder) {
  struct Row {
    const char* data_home;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"/data/home", "/data/home/vantrelo/cookies.txt"},
      {"/data/home//", "/data/home/vantrelo/cookies.txt"},
      {"", "/home/tester/.local/share/vantrelo/cookies.txt"},
      {"relative/place", "/home/tester/.local/share/vantrelo/cookies.txt"},
      {nullptr, "/home/tester/.local/share/vantrelo/cookies.txt"},
  };
  ScopedVariable home("HOME", "/home/tester");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data_home == nullptr ? "unset" : row.data_home);
    ScopedVariable data_home("XDG_DATA_HOME", row.data_home == nullptr
                                                  ? std::nullopt
                                                  : std::optional<std::string>(row.data_home));
    EXPECT_EQ(CookieFilePath(), row.expected);
  }
}

TEST(CookieLineTest, AcceptsOnlyTheSevenFieldFormat) {
  struct Row {
    std::string line;
    bool expected;
  };
  const std::vector<Row> rows = {
      {"example.com\tFALSE\t/\tFALSE\t0\tname\tvalue", true},
      {".example.com\tTRUE\t/a/b\tTRUE\t1893456000\tname\t", true},
      {"#HttpOnly_example.com\tFALSE\t/\tFALSE\t0\tname\tvalue", true},
      {"example.com\tFALSE\t/\tFALSE\t0\tname", false},
      {"example.com\tFALSE\t/\tFALSE\t0\tname\tvalue\textra", false},
      {"\tFALSE\t/\tFALSE\t0\tname\tvalue", false},
      {"example.com\tfalse\t/\tFALSE\t0\tname\tvalue", false},
      {"example.com\tFALSE\t\tFALSE\t0\tname\tvalue", false},
      {"example.com\tFALSE\t/\tYES\t0\tname\tvalue", false},
      {"example.com\tFALSE\t/\tFALSE\t-5\tname\tvalue", false},
      {"example.com\tFALSE\t/\tFALSE\t\tname\tvalue", false},
      {"example.com FALSE / FALSE 0 name value", false},
      {std::string("example.com\tFALSE\t/\tFALSE\t0\tname\tva\0lue", 40), false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(IsCookieLine(row.line), row.expected);
  }
}

TEST(CookieFileWriteTest, WritesAPrivateFileThatReadsBack) {
  test_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/deep/vantrelo/cookies.txt";
  const std::vector<std::string> lines = {"a.test\tFALSE\t/\tFALSE\t1893456000\tn\tv",
                                          "#HttpOnly_.b.test\tTRUE\t/x\tTRUE\t1893456000\tm\t"};
  ASSERT_TRUE(WriteCookieFile(path, lines));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((folder.path() + "/deep").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadCookieFile(path), lines);
  EXPECT_EQ(ReadCookieFile(folder.path() + "/missing.txt"), std::vector<std::string>());
  EXPECT_EQ(ReadCookieFile(folder.path()), std::nullopt);
}

TEST(CookieFileWriteTest, AFailedWriteLeavesNothingBehind) {
  test_support::TemporaryFolder folder;
  const std::string blocker = folder.path() + "/file";
  std::ofstream(blocker) << "x";
  EXPECT_FALSE(WriteCookieFile(blocker + "/vantrelo/cookies.txt", {}));
  // A folder where the file belongs cannot be replaced by it.
  const std::string path = folder.path() + "/cookies.txt";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_FALSE(WriteCookieFile(path, {"a.test\tFALSE\t/\tFALSE\t1\tn\tv"}));
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    entries.push_back(entry.path().filename());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"cookies.txt", "file"}));
}

}  // namespace
