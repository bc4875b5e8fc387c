/*
 * Checks the folder and path helpers against a real temporary folder: the tests prepare files and
 * folders through std::filesystem, call a helper on the same place, and look at the disk as well
 * as at the result. EnsureFolder changes its argument in place, and its tests judge success by the
 * disk or by IsFolder, because the changed path looks the same after a failure. The extension
 * tests work on strings alone and need no disk.
 */
#include "utilities/shell/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "runtime/kernel/codec.h"
#include "runtime/shell/shell_functions.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using vorpek::Text;

class FoldersTest : public ::testing::Test {
 protected:
  // The system path of a name inside the test's folder, given in UTF-8.
  Text PathOf(const std::string& utf8_name) const {
    return rt::PathFromHost(folder_.path() + "/" + utf8_name);
  }
  // Names the same place as PathOf but without the conversion, so the disk is checked
  // independently of it.
  fs::path HostOf(const std::string& utf8_name) const {
    return fs::path(folder_.path()) / utf8_name;
  }
  // The folder above the file must exist already; the temporary stream closes the file at the end
  // of the statement.
  void MakeFile(const std::string& utf8_name) const { std::ofstream(HostOf(utf8_name)) << "x"; }
  bool FolderIsEmpty() const { return fs::is_empty(folder_.path()); }

  test_support::TemporaryFolder folder_;
};

// Runs a block with the current directory in the test's folder.
class WorkingDirectory {
 public:
  // The old directory is read in the initialiser, before the body changes it.
  explicit WorkingDirectory(const std::string& path) : previous_(fs::current_path()) {
    fs::current_path(path);
  }
  // A local of this type is destroyed before the fixture's members, so the process has left the
  // folder by the time folder_ goes.
  ~WorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST_F(FoldersTest, EnsureFolderAddsTheSeparatorAndCreatesEveryLevel) {
  Text path = PathOf("a/b");
  vorpek::EnsureFolder(path);
  EXPECT_EQ(path, PathOf("a/b/"));
  EXPECT_TRUE(fs::is_directory(HostOf("a")));
  EXPECT_TRUE(fs::is_directory(HostOf("a/b")));
}

TEST_F(FoldersTest, EnsureFolderKeepsATrailingSeparator) {
  Text path = PathOf("a/b/");
  vorpek::EnsureFolder(path);
  EXPECT_EQ(path, PathOf("a/b/"));
  EXPECT_TRUE(fs::is_directory(HostOf("a/b")));
}

TEST_F(FoldersTest, EnsureFolderLeavesExistingFoldersAndTheirContent) {
  fs::create_directories(HostOf("a"));
  MakeFile("a/keep");
  Text path = PathOf("a/b");
  vorpek::EnsureFolder(path);
  EXPECT_TRUE(fs::is_directory(HostOf("a/b")));
  EXPECT_TRUE(fs::is_regular_file(HostOf("a/keep")));
}

TEST_F(FoldersTest, EnsureFolderOnTheEmptyPathGivesALoneSeparatorAndCreatesNothing) {
  // Working inside the test's folder makes a folder created by mistake show up in the emptiness
  // check below.
  WorkingDirectory inside(folder_.path());
  Text path;
  vorpek::EnsureFolder(path);
  EXPECT_EQ(path, Text::FromBytes("/"));
  EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(FoldersTest, EnsureFolderCreatesRelativePathsInTheCurrentFolder) {
  WorkingDirectory inside(folder_.path());
  Text path = Text::FromBytes("x/y");
  vorpek::EnsureFolder(path);
  EXPECT_EQ(path, Text::FromBytes("x/y/"));
  EXPECT_TRUE(fs::is_directory(HostOf("x/y")));
}

TEST_F(FoldersTest, EnsureFolderStopsSilentlyAtAFileInTheWay) {
  fs::create_directories(HostOf("a"));
  MakeFile("a/b");
  Text path = PathOf("a/b/c");
  vorpek::EnsureFolder(path);
  // The separator is added even though c could not be created, so the path says nothing about
  // success.
  EXPECT_EQ(path, PathOf("a/b/c/"));
  EXPECT_TRUE(fs::is_regular_file(HostOf("a/b")));
  EXPECT_FALSE(vorpek::IsFolder(PathOf("a/b")));
  EXPECT_FALSE(vorpek::IsFolder(PathOf("a/b/c")));
}

TEST_F(FoldersTest, EnsureFolderKeepsTheLevelsBeforeANameTheFileSystemRefuses) {
  // 300 bytes is over the 255-byte limit that common Linux file systems set for one name.
  const std::string too_long(300, 'n');
  Text path = PathOf("a/" + too_long + "/c");
  vorpek::EnsureFolder(path);
  // Levels are created one by one from the top, and those already made are not taken back when a
  // later one fails.
  EXPECT_TRUE(fs::is_directory(HostOf("a")));
  EXPECT_TRUE(fs::is_empty(HostOf("a")));
  EXPECT_FALSE(vorpek::IsFolder(path));
}

TEST_F(FoldersTest, EnsureFolderNamesChineseFoldersInUtf8) {
  Text path = rt::PathFromHost(folder_.path()) + "/"_t + "宝贝下载"_t + "/"_t + "宝贝主图"_t;
  vorpek::EnsureFolder(path);
  // The source is UTF-8, so these names are the UTF-8 bytes on disk.
  EXPECT_TRUE(fs::is_directory(HostOf("宝贝下载/宝贝主图")));
  std::string names;
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    names += entry.path().filename().string();
  }
  // All names are joined, so a second folder under another spelling would lengthen the string. The
  // 12 bytes are three for each of the four characters.
  EXPECT_EQ(names, "\xE5\xAE\x9D\xE8\xB4\x9D\xE4\xB8\x8B\xE8\xBD\xBD");
  EXPECT_TRUE(vorpek::IsFolder(path));
}

TEST_F(FoldersTest, MakeSureDirectoryPathExistsCreatesOnlyWhatComesBeforeTheLastSeparator) {
  // With no separator at the end, c counts as a file name: a and a/b are created, c is not.
  const Text path = PathOf("a/b/c");
  EXPECT_EQ(rt::MakeSureDirectoryPathExists(path.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(HostOf("a/b")));
  EXPECT_FALSE(fs::exists(HostOf("a/b/c")));
  // The doubled separator counts as one, and the one at the end makes e a folder to create as
  // well.
  const Text doubled = PathOf("d//e/");
  EXPECT_EQ(rt::MakeSureDirectoryPathExists(doubled.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(HostOf("d/e")));
}

TEST_F(FoldersTest, MakeSureDirectoryPathExistsReportsWhatItCouldNotCreate) {
  MakeFile("f");
  const Text path = PathOf("f/g/");
  // f is a regular file, so nothing can be created below it, and the result is 0.
  EXPECT_EQ(rt::MakeSureDirectoryPathExists(path.c_str()), 0);
  EXPECT_EQ(rt::MakeSureDirectoryPathExists(nullptr), 0);
  // There is nothing to create for the root, which counts as success.
  EXPECT_EQ(rt::MakeSureDirectoryPathExists("/"), 1);
}

TEST_F(FoldersTest, IsFolderOnlyForExistingFolders) {
  fs::create_directories(HostOf("folder"));
  MakeFile("file");
  fs::create_directory_symlink(HostOf("folder"), HostOf("link"));
  EXPECT_TRUE(vorpek::IsFolder(PathOf("folder")));
  // The trailing separator has to be accepted, since EnsureFolder hands back paths that end in
  // one.
  EXPECT_TRUE(vorpek::IsFolder(PathOf("folder/")));
  EXPECT_TRUE(vorpek::IsFolder(PathOf("link")));
  EXPECT_FALSE(vorpek::IsFolder(PathOf("file")));
  EXPECT_FALSE(vorpek::IsFolder(PathOf("missing")));
  EXPECT_FALSE(vorpek::IsFolder(Text()));
  EXPECT_EQ(rt::PathIsDirectoryA(nullptr), 0u);
}

TEST_F(FoldersTest, FileExistsForFilesAndFolders) {
  fs::create_directories(HostOf("folder"));
  MakeFile("file");
  // The link's target does not exist. Links are followed, so the link itself does not count as an
  // existing file.
  fs::create_symlink(HostOf("missing"), HostOf("dangling"));
  EXPECT_TRUE(vorpek::FileExists(PathOf("folder")));
  EXPECT_TRUE(vorpek::FileExists(PathOf("file")));
  EXPECT_FALSE(vorpek::FileExists(PathOf("missing")));
  EXPECT_FALSE(vorpek::FileExists(PathOf("dangling")));
  EXPECT_FALSE(vorpek::FileExists(Text()));
  EXPECT_EQ(rt::PathFileExistsA(nullptr), 0);
}

struct ExtensionCase {
  std::string path;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; a failure then shows the path.
void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }

class PathExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(PathExtensionTest, GivesTheLastComponentsExtension) {
  const ExtensionCase& c = GetParam();
  EXPECT_EQ(std::string(vorpek::PathExtension(Text::FromBytes(c.path)).view()), c.expected);
}

// The dot belongs to the result and the case is kept. A dot before the last separator does not
// count, so "a.b/x" gives nothing, while "x." gives the dot alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathExtensionTest,
    ::testing::Values(ExtensionCase{"x.htm", ".htm"}, ExtensionCase{"/a/x.url", ".url"},
                      ExtensionCase{"/a/x.URL", ".URL"}, ExtensionCase{"x.tar.gz", ".gz"},
                      ExtensionCase{"x", ""}, ExtensionCase{"a.b/x", ""}, ExtensionCase{"a.b/", ""},
                      ExtensionCase{"x.", "."}, ExtensionCase{"", ""},
                      ExtensionCase{std::string("宝贝.jpg"_t.view()), ".jpg"}));

TEST(PathFindExtensionTest, PointsIntoTheGivenPath) {
  const char path[] = "/a.b/c";
  // "/a.b/c" has six characters, so path + 6 is the terminating zero: a path without an extension
  // gives a pointer to its end, not null.
  EXPECT_EQ(rt::PathFindExtensionA(path), path + 6);
  EXPECT_EQ(rt::PathFindExtensionA(nullptr), nullptr);
}

}  // namespace
