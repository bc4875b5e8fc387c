/*
 * Checks that CreateUrlShortcut writes an internet shortcut file, by reading its bytes back from a
 * temporary folder. The path goes in by reference and comes back with the name used, so the tests
 * compare it as well as the file. The call depends on the script host's shell class being
 * registered; one fixture takes that class away for the length of a test and puts it back. The
 * calling thread's COM state has to come out unchanged on success and on failure.
 */
#include "utilities/shell/shortcut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/kernel/codec.h"
#include "runtime/shell/com.h"
#include "runtime/shell/script_host.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using vorpek::Text;

const Text kTarget = Text::FromBytes("https://detail.1688.com/offer/1.html");
// The whole file for kTarget without an icon. Lines end in CR LF, which is why Read opens files in
// binary mode.
const std::string kContent = "[InternetShortcut]\r\nURL=https://detail.1688.com/offer/1.html\r\n";

class ShortcutTest : public ::testing::Test {
 protected:
  Text PathOf(const std::string& utf8_name) const {
    return rt::PathFromHost(folder_.path() + "/" + utf8_name);
  }
  fs::path HostOf(const std::string& utf8_name) const {
    return fs::path(folder_.path()) / utf8_name;
  }
  std::string Read(const std::string& utf8_name) const {
    // A missing file gives an empty string, so a match with kContent also proves that the file
    // exists.
    std::ifstream in(HostOf(utf8_name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Names(const std::string& utf8_folder = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(HostOf(utf8_folder))) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, so they are sorted before a comparison.
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TemporaryFolder folder_;
};

struct ExtensionCase {
  // Becomes part of the test's name, where GoogleTest allows no dots or slashes; the path itself
  // could not serve.
  const char* name;
  std::string given;
  std::string written;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << c.name; }

// ShortcutTest already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ShortcutExtensionTest : public ShortcutTest,
                              public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ShortcutExtensionTest, AppendsUrlUnlessTheExtensionIsExactlyUrl) {
  const ExtensionCase& c = GetParam();
  // CreateUrlShortcut does not create missing folders, so a.b has to be there before the call.
  fs::create_directories(HostOf(c.given).parent_path());
  Text path = PathOf(c.given);
  EXPECT_TRUE(vorpek::CreateUrlShortcut(path, kTarget));
  EXPECT_EQ(path, PathOf(c.written));
  EXPECT_EQ(Read(c.written), kContent);
  // Exactly one entry may exist: for "x.htm" that is x.htm.url, with no x.htm left beside it.
  EXPECT_EQ(Names(fs::path(c.written).parent_path().string()),
            std::vector<std::string>{fs::path(c.written).filename().string()});
}

// The comparison with ".url" heeds case, so x.URL becomes x.URL.url. In "a.b/x" the dot belongs to
// the folder, and the name still gets its extension.
INSTANTIATE_TEST_SUITE_P(Cases, ShortcutExtensionTest,
                         ::testing::Values(ExtensionCase{"NoExtension", "x", "x.url"},
                                           ExtensionCase{"OtherExtension", "x.htm", "x.htm.url"},
                                           ExtensionCase{"CapitalUrl", "x.URL", "x.URL.url"},
                                           ExtensionCase{"ExactUrl", "x.url", "x.url"},
                                           ExtensionCase{"DotInFolderOnly", "a.b/x", "a.b/x.url"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortcutTest, ChineseNameIsAUtf8FileName) {
  Text path = rt::PathFromHost(folder_.path()) + "/"_t + "宝贝 标题"_t;
  EXPECT_TRUE(vorpek::CreateUrlShortcut(path, kTarget));
  EXPECT_EQ(Names(),
            std::vector<std::string>{"\xE5\xAE\x9D\xE8\xB4\x9D \xE6\xA0\x87\xE9\xA2\x98.url"});
  EXPECT_EQ(Read("宝贝 标题.url"), kContent);
}

TEST_F(ShortcutTest, TargetIsWrittenInUtf8) {
  Text path = PathOf("x");
  ASSERT_TRUE(vorpek::CreateUrlShortcut(path, Text::FromBytes("http://a/") + "宝贝"_t));
  // The characters go in as plain UTF-8, without percent encoding.
  EXPECT_EQ(Read("x.url"), "[InternetShortcut]\r\nURL=http://a/宝贝\r\n");
}

TEST_F(ShortcutTest, IconIsWrittenOnlyWhenGiven) {
  Text path = PathOf("x");
  // The icon adds one line after the URL; the hot key is accepted but leaves no trace in the file.
  ASSERT_TRUE(vorpek::CreateUrlShortcut(path, kTarget, Text::FromBytes("/icons/a.ico"),
                                        Text::FromBytes("Ctrl+Alt+A")));
  EXPECT_EQ(Read("x.url"), kContent + "IconFile=/icons/a.ico\r\n");
  Text again = PathOf("y");
  ASSERT_TRUE(vorpek::CreateUrlShortcut(again, kTarget, Text(), Text()));
  EXPECT_EQ(Read("y.url"), kContent);
}

TEST_F(ShortcutTest, LineBreaksInTheTargetCannotAddALine) {
  for (const char* line_break : {"\r\n", "\n", "\r"}) {
    // Made anew in each round, because the call changes it to x.url; the file of the round before
    // is overwritten.
    Text path = PathOf("x");
    const Text target = Text::FromBytes(std::string("http://a/") + line_break + "IconFile=/evil");
    ASSERT_TRUE(vorpek::CreateUrlShortcut(path, target));
    EXPECT_EQ(Read("x.url"), "[InternetShortcut]\r\nURL=http://a/\r\n") << "break " << line_break;
  }
}

TEST_F(ShortcutTest, AnExistingShortcutIsReplaced) {
  // The old text is longer than the new, so a file that was not truncated would show its tail.
  std::ofstream(HostOf("x.url")) << "old content that is longer than the new one ...............";
  Text path = PathOf("x.url");
  EXPECT_TRUE(vorpek::CreateUrlShortcut(path, kTarget));
  EXPECT_EQ(Read("x.url"), kContent);
}

TEST_F(ShortcutTest, UnwritableFolderGivesFalseAndWritesNothing) {
  Text path = PathOf("missing/x");
  EXPECT_FALSE(vorpek::CreateUrlShortcut(path, kTarget));
  // The extension is added before the write is tried, so the path has changed although the result
  // is false.
  EXPECT_EQ(path, PathOf("missing/x.url"));
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(ShortcutTest, NameTheFileSystemRefusesGivesFalse) {
  Text path = PathOf(std::string(300, 'n'));
  EXPECT_FALSE(vorpek::CreateUrlShortcut(path, kTarget));
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(ShortcutTest, EmptyPathWritesADotUrlInTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder_.path());
  Text path;
  // The result is kept for later, so that the old directory is back before anything is checked and
  // before the folder goes away.
  const bool exists = vorpek::CreateUrlShortcut(path, kTarget);
  fs::current_path(previous);
  EXPECT_EQ(path, Text::FromBytes(".url"));
  EXPECT_TRUE(exists);
  EXPECT_EQ(Read(".url"), kContent);
}

TEST_F(ShortcutTest, LeavesTheThreadsComStateAsItFoundIt) {
  Text path = PathOf("x");
  // Holds only if earlier tests on this thread balanced their calls.
  ASSERT_FALSE(rt::IsComInitialized());
  EXPECT_TRUE(vorpek::CreateUrlShortcut(path, kTarget));
  EXPECT_FALSE(rt::IsComInitialized());

  ASSERT_EQ(rt::CoInitialize(nullptr), rt::S_OK);
  Text other = PathOf("y");
  EXPECT_TRUE(vorpek::CreateUrlShortcut(other, kTarget));
  // One CoUninitialize too many inside the call would fail here; one too few would fail the last
  // check, after the test's own.
  EXPECT_TRUE(rt::IsComInitialized());
  rt::CoUninitialize();
  EXPECT_FALSE(rt::IsComInitialized());
}

// As on a machine without the script host: its class is not registered.
class MissingShellObjectTest : public ShortcutTest {
 protected:
  // A fatal failure here skips the test body, which would prove nothing with the class still
  // registered. TearDown runs even then and registers the class for later tests.
  void SetUp() override { ASSERT_TRUE(rt::UnregisterClass(rt::kScriptHostShellClassId)); }
  void TearDown() override { rt::RegisterScriptHostShell(); }
};

TEST_F(MissingShellObjectTest, NothingIsWrittenAndThePathStays) {
  Text path = PathOf("x");
  EXPECT_FALSE(vorpek::CreateUrlShortcut(path, kTarget));
  // Unlike the missing folder case, the path gets no extension: without the shell object the call
  // stops before that step.
  EXPECT_EQ(path, PathOf("x"));
  EXPECT_TRUE(fs::is_empty(folder_.path()));
  EXPECT_FALSE(rt::IsComInitialized());
}

TEST_F(MissingShellObjectTest, ResultTellsWhetherSomethingAlreadyExists) {
  std::ofstream(HostOf("x")) << "kept";
  Text path = PathOf("x");
  // True although nothing was written: the result tells whether something exists at the path, here
  // the file made above.
  EXPECT_TRUE(vorpek::CreateUrlShortcut(path, kTarget));
  EXPECT_EQ(path, PathOf("x"));
  EXPECT_EQ(Read("x"), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"x"});
}

}  // namespace
