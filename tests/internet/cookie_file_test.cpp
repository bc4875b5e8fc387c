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

using rt::internet::CookieChanges;
using rt::internet::CookieFilePath;
using rt::internet::IsCookieLine;
using rt::internet::ReadCookieFile;
using rt::internet::UpdateCookieFile;
using rt::internet::WriteCookieFile;

using test_support::ScopedVariable;

// The XDG folder counts only when it is an absolute path. Trailing slashes are dropped, and an
// empty, relative or unset value falls back to ".local/share" under HOME.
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
  // HOME is pinned for all the rows, so the fallback rows expect the same path whoever runs the
  // tests.
  ScopedVariable home("HOME", "/home/tester");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data_home == nullptr ? "unset" : row.data_home);
    // nullopt stands for an unset variable, which has to stay distinct from one that is set to "".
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
  // The fields are domain, subdomain flag, path, secure flag, expiry, name and value. An empty
  // value is accepted; an empty domain, path or expiry is not. Flags are exactly TRUE or FALSE,
  // and "#HttpOnly_" is part of the first field, not the start of a comment. The row with the zero
  // byte passes a length, since otherwise the string would end at "va" and be a valid line.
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
  // Neither "deep" nor "vantrelo" exists yet, so the write has to make both folders before the
  // file.
  const std::string path = folder.path() + "/deep/vantrelo/cookies.txt";
  const std::vector<std::string> lines = {"a.test\tFALSE\t/\tFALSE\t1893456000\tn\tv",
                                          "#HttpOnly_.b.test\tTRUE\t/x\tTRUE\t1893456000\tm\t"};
  ASSERT_TRUE(WriteCookieFile(path, lines));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: owner only, for the
  // file and for a folder made on the way to it.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((folder.path() + "/deep").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadCookieFile(path), lines);
  // A missing file reads as an empty list, but something that is there and cannot be read gives
  // nullopt. A caller can so tell "no cookies yet" from a failed read.
  EXPECT_EQ(ReadCookieFile(folder.path() + "/missing.txt"), std::vector<std::string>());
  EXPECT_EQ(ReadCookieFile(folder.path()), std::nullopt);
}

TEST(CookieFileWriteTest, AFailedWriteLeavesNothingBehind) {
  test_support::TemporaryFolder folder;
  const std::string blocker = folder.path() + "/file";
  std::ofstream(blocker) << "x";
  // The path runs through a regular file, so the folders it needs cannot be made and the write
  // fails early.
  EXPECT_FALSE(WriteCookieFile(blocker + "/vantrelo/cookies.txt", {}));
  // A folder where the file belongs cannot be replaced by it.
  const std::string path = folder.path() + "/cookies.txt";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_FALSE(WriteCookieFile(path, {"a.test\tFALSE\t/\tFALSE\t1\tn\tv"}));
  // The listing would show a half-written or temporary file under any name, not just the expected
  // ones. It is sorted because a directory iterator promises no order.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    entries.push_back(entry.path().filename());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"cookies.txt", "file"}));
}

TEST(CookieFileReadTest, PassesOverDamagedLinesAndKeepsTheOthers) {
  using namespace std::string_literals;
  const std::string good = "a.test\tFALSE\t/\tFALSE\t1893456000\tn\tv";
  const std::string other = "#HttpOnly_.b.test\tTRUE\t/x\tTRUE\t0\tm\t";
  struct Row {
    std::string content;
    std::vector<std::string> expected;
  };
  // The s suffix keeps the bytes after a zero byte, where a plain literal would be cut short. The
  // rows also cover a last line without a newline and a "\r\n" ending, which is not part of the
  // cookie. With no good line the result is an empty list, not nullopt.
  const std::vector<Row> rows = {
      {good + "\nnot a cookie line\n" + other + "\n", {good, other}},
      {good + "\n" + "# a zero \0 in a comment\n"s + other, {good, other}},
      {"a.test\tFALSE\t/\tFALSE\t0\tz\t\0\n"s + good + "\r\n", {good}},
      {"a.test\tMAYBE\t/\tFALSE\t0\tn\tv\n" + good + "\n\x89PNG\r\n\x1a\n", {good}},
      {"\x89PNG\r\n\x1a\n", {}},
  };
  test_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/cookies.txt";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    // The unnamed stream closes at the end of this statement, so the content is on disk before the
    // read below.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << row.content;
    EXPECT_EQ(ReadCookieFile(path), row.expected);
  }
}

TEST(CookieFileUpdateTest, LaysTheChangesOverTheFileAsItIsNow) {
  test_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/vantrelo/cookies.txt";
  // Expiries are measured against this time: 1900000000 is still ahead, 1700000000 has passed, and
  // 0 marks a session cookie, which the file does not keep.
  const long long now = 1'800'000'000;
  const std::string kept = "a.test\tFALSE\t/\tFALSE\t1900000000\tkept\t1";
  const std::string host_only = "a.test\tFALSE\t/\tFALSE\t1900000000\tgone\thost only";
  ASSERT_TRUE(WriteCookieFile(path, {
                                        kept,
                                        "A.Test\tFALSE\t/\tFALSE\t1900000000\tnewer\told",
                                        "a.test\tFALSE\t/\tFALSE\t1700000000\texpired\t1",
                                        "a.test\tFALSE\t/\tFALSE\t0\tsession\t1",
                                        ".a.test\tTRUE\t/\tFALSE\t1900000000\tgone\tdomain",
                                        host_only,
                                    }));
  CookieChanges changes;
  const std::string newer = "a.test\tFALSE\t/\tFALSE\t1900000000\tnewer\tnew";
  const std::string added = "b.test\tFALSE\t/p\tTRUE\t1900000000\tadded\t2";
  changes.stored = {newer, added};
  // The leading "." and the value do not matter: the domain-wide one goes.
  changes.removed = {"a.test\tTRUE\t/\tFALSE\t1900000000\tgone\tx"};
  ASSERT_TRUE(UpdateCookieFile(path, changes, now));
  // Surviving lines keep their order and the stored ones follow. "A.Test" gives way to "a.test"
  // because case in the domain does not matter, while host_only stays because its subdomain flag
  // differs from that of the removed cookie.
  EXPECT_EQ(ReadCookieFile(path), (std::vector<std::string>{kept, host_only, newer, added}));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The lock file stays behind after the update, as private as the cookie file.
  ASSERT_EQ(stat((path + ".lock").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(CookieFileUpdateTest, WithoutTheLockNothingIsWritten) {
  test_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/cookies.txt";
  const std::vector<std::string> lines = {"a.test\tFALSE\t/\tFALSE\t1900000000\tn\tv"};
  ASSERT_TRUE(WriteCookieFile(path, lines));
  // A folder in the lock file's place keeps the lock from being taken, so the update must fail and
  // leave the old lines untouched.
  ASSERT_EQ(mkdir((path + ".lock").c_str(), 0700), 0);
  CookieChanges changes;
  changes.stored = {"a.test\tFALSE\t/\tFALSE\t1900000000\tm\tw"};
  EXPECT_FALSE(UpdateCookieFile(path, changes, 1'800'000'000));
  EXPECT_EQ(ReadCookieFile(path), lines);
}

}  // namespace
