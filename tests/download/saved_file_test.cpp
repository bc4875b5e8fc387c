// Saving whole files on a real folder: the old content or all of the new,
// never a part, no temporary file left, and an empty result never over an
// earlier download.
#include "downloader/download/saved_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "runtime/kernel/codec.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using vorpek::Bytes;
using vorpek::SaveFile;
using vorpek::Text;

// Binary and without skipping white space, so every byte counts. A missing file reads as empty
// too, which is why the tests also look at the names in the folder.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lists hidden entries as well, so a temporary file left behind would show up under whatever name
// it has.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class SavedFileTest : public testing::Test {
 protected:
  // The path in the form SaveFile takes; HostOf gives the same file to the standard library, so
  // results are checked without the code under test.
  Text PathOf(const std::string& name) const {
    return rt::PathFromHost(folder_.path() + "/" + name);
  }
  fs::path HostOf(const std::string& name) const { return fs::path(folder_.path()) / name; }

  test_support::TemporaryFolder folder_;
};

TEST_F(SavedFileTest, WritesEveryByteUnderAGbkName) {
  // The length is given because the third byte is zero, where a plain C string would end after
  // two.
  const std::string bytes("\xFF\xD8\0\x80 image\0", 10);
  ASSERT_TRUE(SaveFile(PathOf("主图1.jpg"), Bytes(bytes)));
  EXPECT_EQ(ReadFile(HostOf("主图1.jpg")), bytes);
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"主图1.jpg"});
}

TEST_F(SavedFileTest, ReplacesAnEarlierFileWhole) {
  // Far longer than the new content, so bytes of the old file left after "new" would be noticed.
  WriteFile(HostOf("a.jpg"), std::string(5000, 'o'));
  ASSERT_TRUE(SaveFile(PathOf("a.jpg"), Bytes("new")));
  EXPECT_EQ(ReadFile(HostOf("a.jpg")), "new");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"a.jpg"});
}

TEST_F(SavedFileTest, EmptyResultKeepsANonEmptyEarlierFile) {
  WriteFile(HostOf("a.jpg"), "earlier");
  // Keeping the earlier file counts as success, although nothing is written.
  EXPECT_TRUE(SaveFile(PathOf("a.jpg"), Bytes()));
  EXPECT_EQ(ReadFile(HostOf("a.jpg")), "earlier");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"a.jpg"});
}

TEST_F(SavedFileTest, EmptyResultIsWrittenWhereNoFileOrAnEmptyOneIs) {
  WriteFile(HostOf("empty.jpg"), "");
  EXPECT_TRUE(SaveFile(PathOf("missing.jpg"), Bytes()));
  EXPECT_TRUE(SaveFile(PathOf("empty.jpg"), Bytes()));
  ASSERT_TRUE(fs::is_regular_file(HostOf("missing.jpg")));
  EXPECT_EQ(fs::file_size(HostOf("missing.jpg")), 0u);
  EXPECT_EQ(fs::file_size(HostOf("empty.jpg")), 0u);
  EXPECT_EQ(Names(folder_.path()), (std::set<std::string>{"empty.jpg", "missing.jpg"}));
}

TEST_F(SavedFileTest, RefusedTargetsChangeNothingAndLeaveNoTemporary) {
  fs::create_directory(HostOf("folder.jpg"));
  // Linux file systems commonly allow 255 bytes in a name, so 300 cannot be created.
  const std::string too_long(300, 'n');
  EXPECT_FALSE(SaveFile(PathOf("folder.jpg"), Bytes("x")));
  EXPECT_FALSE(SaveFile(PathOf(too_long), Bytes("x")));
  EXPECT_FALSE(SaveFile(PathOf("no folder/a.jpg"), Bytes("x")));
  // A path ending in a slash names no file, and the folder before it does not exist either.
  EXPECT_FALSE(SaveFile(PathOf("1__a/"), Bytes("x")));
  EXPECT_FALSE(SaveFile(Text(), Bytes("x")));
  EXPECT_TRUE(fs::is_directory(HostOf("folder.jpg")));
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"folder.jpg"});
}

// Renaming over a file needs write permission for the folder, not for the file, so a saver working
// that way has to look at the file's own permission to refuse here.
TEST_F(SavedFileTest, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  WriteFile(HostOf("a.jpg"), "earlier");
  fs::permissions(HostOf("a.jpg"), fs::perms::owner_read);
  EXPECT_FALSE(SaveFile(PathOf("a.jpg"), Bytes("new")));
  EXPECT_EQ(ReadFile(HostOf("a.jpg")), "earlier");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"a.jpg"});
}

TEST_F(SavedFileTest, AWriteThatFailsPartWayKeepsTheOldFileAndNoPart) {
  // The file size limit makes the write fail after 4 KiB, as a full disk does.
  WriteFile(HostOf("a.jpg"), "earlier");
  struct sigaction ignore {};
  // By default SIGXFSZ ends the process; once it is ignored, the write returns an error that
  // SaveFile can handle.
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  // Lowers the soft limit alone, since an ordinary process could not raise the hard one again.
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool saved = SaveFile(PathOf("a.jpg"), Bytes(std::string(100000, 'x')));
  // The limit holds for the whole process, so it is lifted before the checks, whose own output may
  // go to a file.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(HostOf("a.jpg")), "earlier");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"a.jpg"});
}

}  // namespace
