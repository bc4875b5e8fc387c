/*
 * Runs the file functions on real files in a temporary folder and checks the outcome through the
 * standard library, so a mistake in one function cannot hide behind another. It covers writing and
 * replacing whole files, sizes, existence, and the hidden and read-only attributes, which are kept
 * as lines in a .hidden list and as write permission.
 */
#include "runtime/kernel/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/kernel/codec.h"

namespace {

namespace fs = std::filesystem;
using rt::Bytes;
using rt::Text;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern then holds the
    // name of the new folder.
    std::string pattern = (fs::temp_directory_path() / "files_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // One test takes away the owner's write permission. Without giving it back, the entries in the
    // folder could not be deleted.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }
  Text PathOf(const std::string& utf8_name) const {
    return rt::PathFromHost((folder_ / utf8_name).string());
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

TEST_F(FilesTest, WriteBytesFileCreatesThenTruncates) {
  const Text path = PathOf("a.bin");
  // Given with its length, because the content holds a zero byte that has to reach the file.
  ASSERT_TRUE(rt::WriteBytesFile(path, Bytes(std::string_view("one\0two", 7))));
  EXPECT_EQ(ReadAll(folder_ / "a.bin"), std::string("one\0two", 7));
  ASSERT_TRUE(rt::WriteBytesFile(path, Bytes("x")));
  EXPECT_EQ(ReadAll(folder_ / "a.bin"), "x");
  ASSERT_TRUE(rt::WriteBytesFile(path, Bytes()));
  EXPECT_EQ(fs::file_size(folder_ / "a.bin"), 0u);
}

TEST_F(FilesTest, WriteBytesFileNamesTheFileInUtf8) {
  // "宝贝主图.jpg" as the system's GBK text.
  const Text path = rt::PathFromHost(folder_.string()) + "/"_t + "宝贝主图.jpg"_t;
  ASSERT_TRUE(rt::WriteBytesFile(path, Bytes("jpg")));
  EXPECT_EQ(ReadAll(folder_ / "宝贝主图.jpg"), "jpg");
}

TEST_F(FilesTest, WriteBytesFileFailsWhereNothingCanBeWritten) {
  EXPECT_FALSE(rt::WriteBytesFile(Text(), Bytes("x")));
  EXPECT_FALSE(rt::WriteBytesFile(PathOf("missing/a.bin"), Bytes("x")));
  fs::create_directory(folder_ / "folder");
  EXPECT_FALSE(rt::WriteBytesFile(PathOf("folder"), Bytes("x")));
  // Root is not held back by permission bits, so the write would succeed and the check would mean
  // nothing.
  if (geteuid() != 0) {
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(rt::WriteBytesFile(PathOf("b.bin"), Bytes("x")));
  }
}

// A link gives its target's size, 3 here. The -1 keeps a folder or an absent file apart from an
// empty file, whose size is 0.
TEST_F(FilesTest, RegularFileSizeIsMinusOneForAnythingButAFile) {
  std::ofstream(folder_ / "three") << "abc";
  std::ofstream(folder_ / "empty");
  fs::create_directory(folder_ / "folder");
  fs::create_symlink(folder_ / "three", folder_ / "link");
  const struct {
    const char* name;
    long long size;
  } cases[] = {{"three", 3}, {"empty", 0}, {"link", 3}, {"folder", -1}, {"missing", -1}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(rt::RegularFileSize(PathOf(row.name)), row.size);
  }
  EXPECT_EQ(rt::RegularFileSize(Text()), -1);
}

// A folder in the target's place and a missing folder refuse the file; the
// folder is then left as it was, without a temporary file.
TEST_F(FilesTest, ReplaceFileWholeReplacesOrChangesNothing) {
  std::ofstream(folder_ / "a.bin") << "old";
  ASSERT_TRUE(rt::ReplaceFileWhole(PathOf("a.bin"), Bytes(std::string_view("n\0w", 3))));
  EXPECT_EQ(ReadAll(folder_ / "a.bin"), std::string("n\0w", 3));
  fs::create_directory(folder_ / "folder");
  EXPECT_FALSE(rt::ReplaceFileWhole(PathOf("folder"), Bytes("x")));
  EXPECT_FALSE(rt::ReplaceFileWhole(PathOf("missing/a.bin"), Bytes("x")));
  EXPECT_FALSE(rt::ReplaceFileWhole(Text(), Bytes("x")));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "folder"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
}

// A link to nowhere still exists as an entry: the name itself is asked about, not what it points
// to.
TEST_F(FilesTest, EntryExistsForFilesFoldersAndLinks) {
  std::ofstream(folder_ / "file") << "x";
  fs::create_directory(folder_ / "folder");
  fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
  EXPECT_TRUE(rt::EntryExists(PathOf("file")));
  EXPECT_TRUE(rt::EntryExists(PathOf("folder")));
  EXPECT_TRUE(rt::EntryExists(PathOf("dangling")));
  EXPECT_FALSE(rt::EntryExists(PathOf("nowhere")));
  EXPECT_FALSE(rt::EntryExists(Text()));
}

TEST_F(FilesTest, HiddenIsTheNameInTheFoldersHiddenList) {
  std::ofstream(folder_ / "a") << "x";
  std::ofstream(folder_ / "b") << "x";
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), rt::kAttributeHidden));
  ASSERT_TRUE(rt::SetAttributes(PathOf("b"), rt::kAttributeHidden));
  // Hiding "a" a second time must not add a second line; the list stays "a", "b".
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), rt::kAttributeHidden));
  EXPECT_EQ(ReadAll(folder_ / ".hidden"), "a\nb\n");
  EXPECT_TRUE(rt::IsHidden(PathOf("a")));
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), 0));
  EXPECT_FALSE(rt::IsHidden(PathOf("a")));
  EXPECT_EQ(ReadAll(folder_ / ".hidden"), "b\n");
}

// The "a" line is recognised despite its carriage return and removed together with its ending,
// leaving "one\r\ntwo". As "two" has no line end, hiding "a" again first adds one, so that the
// names do not run together as "twoa".
TEST_F(FilesTest, OtherLinesOfTheHiddenListStayAsTheyWere) {
  std::ofstream(folder_ / "a") << "x";
  std::ofstream(folder_ / ".hidden", std::ios::binary) << "one\r\na\r\ntwo";
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), 0));
  EXPECT_EQ(ReadAll(folder_ / ".hidden"), "one\r\ntwo");
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), rt::kAttributeHidden));
  EXPECT_EQ(ReadAll(folder_ / ".hidden"), "one\r\ntwo\na\n");
  EXPECT_TRUE(rt::IsHidden(PathOf("a")));
}

TEST_F(FilesTest, ReadOnlyIsTheWriteBits) {
  std::ofstream(folder_ / "a") << "x";
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), rt::kAttributeReadOnly | rt::kAttributeHidden));
  EXPECT_EQ(fs::status(folder_ / "a").permissions() & fs::perms::all & fs::perms::owner_write,
            fs::perms::none);
  // The attributes are set as a whole: passing only hidden drops read-only and brings the write
  // permission back.
  ASSERT_TRUE(rt::SetAttributes(PathOf("a"), rt::kAttributeHidden));
  EXPECT_NE(fs::status(folder_ / "a").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_FALSE(rt::SetAttributes(PathOf("missing"), rt::kAttributeHidden));
}

TEST(RunDirectoryTest, IsTheExecutablesFolderWithoutSeparator) {
  // On Linux this link leads to the running executable, which gives the expected folder
  // independently of RunDirectory().
  const std::string expected = fs::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(rt::HostPath(rt::RunDirectory()), expected);
}

}  // namespace
