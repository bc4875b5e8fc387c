// The real vantrelo, copied alone into an empty folder and started on a
// virtual display of the test's own.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/launcher/folder_watch.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using launcher_test::FolderEvent;
using launcher_test::FolderWatch;
using launcher_test::NamesOf;
using test_support::ProcessOptions;
using test_support::SpawnedProcess;

// Runs the built executable from a fresh folder and checks what it writes beside itself, in which
// order, what .hidden lists, and how it ends when a file or the folder is unusable. The fixture
// gives a test its own display, home, log folder and run_, the folder that the start and the
// checks share. A test arranges run_, places a FolderWatch where events matter, starts the
// program, drives its window through xdotool, and then compares events, contents and exit status.
// The watch must come after the arranging and before the start, or the test's own writes would
// count as the program's.
const std::vector<std::string> kTableNames = {"vorpek.pkg",   "WebBrowserKit.rtl", "thread.rtl",
                                              "internet.rtl", "kernel.rtk",        "shell.rtl"};
// xdotool matches captions as regular expressions, hence the escaped dot and brackets; the anchors
// keep out windows that merely contain this text.
constexpr char kMainWindowCaption[] = "^Vantrelo 3\\.0 \\(Morbeck出品\\)$";
constexpr char kErrorCaption[] = "^错误$";
constexpr auto kWindowBound = std::chrono::seconds(60);
constexpr auto kExitBound = std::chrono::seconds(30);
// The same bits FolderWatch subscribes to. Opening and reading are not among them, so the program
// may read its files where a test expects no change.
constexpr std::uint32_t kAnyChange =
    IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// A file that cannot be opened reads as "", so callers cannot tell a missing file from an empty
// one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give {"a", "b"}. A blank line in
// between is kept as "", which is why some callers pass the result through Without(..., "").
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::set<std::string> EntriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Returning a set drops order and duplicates, so comparisons made through this check membership
// only.
std::set<std::string> Without(std::vector<std::string> names, const std::string& left_out) {
  std::set<std::string> result(names.begin(), names.end());
  result.erase(left_out);
  return result;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a display.
    ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
    run_ = run_folder_.path();
    fs::copy_file(VANTRELO_EXECUTABLE, run_ / "vantrelo");
  }

  ProcessOptions Options(const fs::path& working_folder) const {
    ProcessOptions options;
    options.working_folder = working_folder.string();
    const std::string home = home_.path();
    options.set_variables = {{"DISPLAY", display_.name()},
                             test_support::DisplayLocale(),
                             {"XDG_DATA_HOME", home + "/data"},
                             {"XDG_CONFIG_HOME", home + "/config"},
                             {"XDG_CACHE_HOME", home + "/cache"}};
    options.removed_variables = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
    return options;
  }

  // The executable is taken from run_ whatever the working folder is, which lets a test tell
  // "beside the executable" from "in the current folder".
  std::unique_ptr<SpawnedProcess> Start(const fs::path& working_folder = {}) {
    ProcessOptions options = Options(working_folder.empty() ? run_ : working_folder);
    options.error_file = ErrorFile();
    auto process = std::make_unique<SpawnedProcess>((run_ / "vantrelo").string(),
                                                    std::vector<std::string>{}, options);
    EXPECT_TRUE(process->Started());
    return process;
  }

  // The first shown window whose caption matches `pattern`; "" when none
  // shows within the bound.
  std::string FindWindow(const char* pattern) const {
    // With --sync the search blocks until a window matches, so kWindowBound is what ends it when
    // none appears.
    std::optional<std::string> found = test_support::RunForOutput(
        "xdotool", {"search", "--sync", "--onlyvisible", "--name", pattern}, Options(run_),
        kWindowBound);
    if (!found || found->empty()) return std::string();
    // The search prints one window id per line and PressKey takes a single id. Without a newline,
    // find gives npos and the whole text is kept.
    return found->substr(0, found->find('\n'));
  }

  // Without a --window option the key goes to whichever window has the focus, so the same command
  // first sets the focus and waits for it.
  bool PressKey(const std::string& window, const char* key) const {
    return test_support::RunForOutput("xdotool", {"windowfocus", "--sync", window, "key", key},
                                      Options(run_), kExitBound)
        .has_value();
  }

  // Starts vantrelo, waits for the main window and closes it with Esc.
  std::optional<int> RunAndCloseMainWindow(const fs::path& working_folder = {}) {
    std::unique_ptr<SpawnedProcess> process = Start(working_folder);
    std::string window = FindWindow(kMainWindowCaption);
    EXPECT_FALSE(window.empty()) << "no main window; standard error: " << ErrorOutput();
    // An empty optional differs from 0, so a caller's status check fails as well, without waiting
    // for an exit that nothing has asked for.
    if (window.empty()) return std::nullopt;
    EXPECT_TRUE(PressKey(window, "Escape"));
    return process->WaitForExit(kExitBound);
  }

  // Kept outside run_, where the log would show up among the watched events and the folder's
  // entries.
  std::string ErrorFile() const { return logs_.path() + "/vantrelo.stderr"; }
  std::string ErrorOutput() const { return ReadFile(ErrorFile()); }
  std::vector<std::string> HiddenNames() const { return Lines(ReadFile(run_ / ".hidden")); }

  // ASSERT_TRUE leaves only this helper, before file_size could throw for a missing file; the
  // calling test goes on.
  void ExpectDeployedAsBuilt(const std::string& name) const {
    SCOPED_TRACE(name);
    const fs::path built = fs::path(VANTRELO_BIN_DIR) / name;
    ASSERT_TRUE(fs::is_regular_file(run_ / name));
    EXPECT_EQ(fs::file_size(run_ / name), fs::file_size(built));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
    EXPECT_TRUE(ReadFile(run_ / name) == ReadFile(built));
  }

  test_support::VirtualDisplay display_;
  test_support::TemporaryFolder run_folder_;
  test_support::TemporaryFolder home_;
  test_support::TemporaryFolder logs_;
  // Separate from run_folder_ so that a test can point it at another folder; Start, HiddenNames
  // and ExpectDeployedAsBuilt then follow.
  fs::path run_;
};

TEST_F(LauncherTest, DeploysTheSixFilesInTableOrderHiddenThenOpensTheMainWindow) {
  FolderWatch watch(run_.string());
  ASSERT_TRUE(watch.Watching());
  EXPECT_EQ(RunAndCloseMainWindow(), 0);
  std::vector<FolderEvent> events = watch.TakeEvents();
  std::vector<std::string> created = NamesOf(events, IN_CREATE);
  // .hidden is created in the same folder but is not one of the table's files, and its place in
  // the sequence is left open.
  created.erase(std::remove(created.begin(), created.end(), ".hidden"), created.end());
  EXPECT_EQ(created, kTableNames);
  for (const std::string& name : kTableNames) ExpectDeployedAsBuilt(name);
  EXPECT_EQ(HiddenNames(), kTableNames);
  std::set<std::string> expected(kTableNames.begin(), kTableNames.end());
  expected.insert({"vantrelo", ".hidden"});
  EXPECT_EQ(EntriesOf(run_), expected);
  // Checked against the unfiltered events, so even an attribute change of the executable fails.
  // SetUp's copy is not seen because the watch began later.
  EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                           [](const FolderEvent& event) { return event.name == "vantrelo"; }));
}

TEST_F(LauncherTest, ASecondStartWritesNothingAndAFileMadeVisibleStaysVisible) {
  ASSERT_EQ(RunAndCloseMainWindow(), 0);
  // The user makes kernel.rtk visible again.
  std::ofstream(run_ / ".hidden", std::ios::trunc) << "vorpek.pkg\nWebBrowserKit.rtl\nthread.rtl\n"
                                                      "internet.rtl\nshell.rtl\n";
  // Placed after .hidden was rewritten; the temporary stream is closed at the end of its
  // statement, so that write is not reported here.
  FolderWatch watch(run_.string());
  EXPECT_EQ(RunAndCloseMainWindow(), 0);
  EXPECT_EQ(NamesOf(watch.TakeEvents(), kAnyChange), std::vector<std::string>{});
  EXPECT_EQ(Without(HiddenNames(), ""), Without(kTableNames, "kernel.rtk"));
}

TEST_F(LauncherTest, ADeletedFileIsTheOnlyOneWrittenAgain) {
  ASSERT_EQ(RunAndCloseMainWindow(), 0);
  fs::remove(run_ / "thread.rtl");
  FolderWatch watch(run_.string());
  EXPECT_EQ(RunAndCloseMainWindow(), 0);
  std::vector<std::string> changed = NamesOf(watch.TakeEvents(), kAnyChange);
  ASSERT_FALSE(changed.empty());
  // One write raises several events for the same name, such as create, modify and close, so the
  // names are reduced to a set. It also shows that .hidden, which still lists the file, is not
  // touched.
  EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()),
            std::set<std::string>{"thread.rtl"});
  ExpectDeployedAsBuilt("thread.rtl");
  EXPECT_EQ(HiddenNames(), kTableNames);
}

TEST_F(LauncherTest, AFolderUnderAStoredNameCountsAsPresentAndThePackageCannotBeFound) {
  fs::create_directory(run_ / "vorpek.pkg");
  std::unique_ptr<SpawnedProcess> process = Start();
  std::string box = FindWindow(kErrorCaption);
  ASSERT_FALSE(box.empty()) << "no error message; standard error: " << ErrorOutput();
  EXPECT_TRUE(PressKey(box, "Return"));
  EXPECT_EQ(process->WaitForExit(kExitBound), 255);
  std::string error = ErrorOutput();
  EXPECT_NE(error.find("找不到子程序 VORPEK.Vantrelo@7C173EC02D59443B425D8043F2DEA8BF"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("vorpek.pkg：不是文件"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(run_ / "vorpek.pkg"));
  EXPECT_TRUE(fs::is_empty(run_ / "vorpek.pkg"));
  // Starts at 1 because index 0 is vorpek.pkg, the name the folder occupies.
  for (std::size_t index = 1; index < kTableNames.size(); ++index) {
    ExpectDeployedAsBuilt(kTableNames[index]);
  }
  // A name that was already taken is not added to .hidden; only the five files written by this
  // start are listed.
  EXPECT_EQ(Without(HiddenNames(), ""), Without(kTableNames, "vorpek.pkg"));
}

TEST_F(LauncherTest, AReadOnlyFilePresentIsLeftAlone) {
  const fs::path shell = run_ / "shell.rtl";
  fs::copy_file(fs::path(VANTRELO_BIN_DIR) / "shell.rtl", shell);
  fs::permissions(shell, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct stat before;
  ASSERT_EQ(stat(shell.c_str(), &before), 0);
  FolderWatch watch(run_.string());
  EXPECT_EQ(RunAndCloseMainWindow(), 0);
  std::vector<std::string> changed = NamesOf(watch.TakeEvents(), kAnyChange);
  // The count covers IN_ATTRIB too, so a chmod that is later undone would show here, though the
  // mode comparison below would miss it.
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "shell.rtl"), 0);
  struct stat after;
  ASSERT_EQ(stat(shell.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Without(HiddenNames(), ""), Without(kTableNames, "shell.rtl"));
}

TEST_F(LauncherTest, AStartFromAnotherWorkingFolderDeploysBesideTheExecutable) {
  test_support::TemporaryFolder elsewhere;
  EXPECT_EQ(RunAndCloseMainWindow(elsewhere.path()), 0);
  for (const std::string& name : kTableNames) ExpectDeployedAsBuilt(name);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// What the user put under a stored name stays as it is, and the start ends with
// the run time's error message and status 255 instead of a crash.
struct BadFileRow {
  const char* name;
  std::string content;
  const char* reason;  // in the error message
};

TEST_F(LauncherTest, AnUnusablePackageOrSupportLibraryGivesTheErrorMessageAndStatus255) {
  // The first row holds just the four ELF magic bytes: a right start with nothing after it. Its
  // literal is split because E is a hex digit and would join the \x7f escape. The other rows are
  // long enough but begin with the wrong bytes.
  const BadFileRow rows[] = {
      {"vorpek.pkg",
       std::string("\x7f"
                   "ELF",
                   4),
       "vorpek.pkg：文件太短"},
      {"vorpek.pkg", std::string(200, 'x'), "vorpek.pkg：不是 ELF 文件"},
      {"shell.rtl", std::string(200, 'x'), "无法加载支持库"},
  };
  for (const BadFileRow& row : rows) {
    SCOPED_TRACE(row.reason);
    test_support::TemporaryFolder folder;
    // Each row gets a folder of its own, so files deployed for one row are not found as present by
    // the next.
    run_ = folder.path();
    fs::copy_file(VANTRELO_EXECUTABLE, run_ / "vantrelo");
    std::ofstream(run_ / row.name, std::ios::binary) << row.content;
    std::unique_ptr<SpawnedProcess> process = Start();
    std::string box = FindWindow(kErrorCaption);
    ASSERT_FALSE(box.empty()) << "no error message; standard error: " << ErrorOutput();
    EXPECT_TRUE(PressKey(box, "Return"));
    EXPECT_EQ(process->WaitForExit(kExitBound), 255);
    const std::string error = ErrorOutput();
    EXPECT_NE(error.find("找不到子程序 VORPEK.Vantrelo@"), std::string::npos) << error;
    const std::size_t reported = error.find(row.reason);
    EXPECT_NE(reported, std::string::npos) << error;
    // Looks for a second occurrence after the first. If there was no first, npos + 1 wraps to 0
    // and the search again finds nothing, so only the check above fails.
    EXPECT_EQ(error.find(row.reason, reported + 1), std::string::npos)
        << "reported once: " << error;
    EXPECT_EQ(ReadFile(run_ / row.name), row.content);
    EXPECT_EQ(Without(HiddenNames(), ""), Without(kTableNames, row.name));
  }
}

TEST_F(LauncherTest, AKernelThatCannotLoadIsReportedOnStandardErrorWithStatus255) {
  const std::string junk(200, 'k');
  std::ofstream(run_ / "kernel.rtk", std::ios::binary) << junk;
  // No window is looked for: this failure is expected on standard error alone, and the process
  // must end without a key press.
  std::unique_ptr<SpawnedProcess> process = Start();
  EXPECT_EQ(process->WaitForExit(kExitBound), 255);
  const std::string error = ErrorOutput();
  EXPECT_NE(
      error.find("vantrelo: cannot load the run time's kernel " + (run_ / "kernel.rtk").string()),
      std::string::npos)
      << error;
  EXPECT_EQ(ReadFile(run_ / "kernel.rtk"), junk);
}

// Root writes through permission bits, so for root the folder is made
// read-only by a read-only bind mount in a mount namespace of the child's own.
TEST_F(LauncherTest, ARunDirectoryThatCannotBeWrittenGivesAClearMessageAndStatus255) {
  std::unique_ptr<SpawnedProcess> process;
  if (geteuid() != 0) {
    // Read and execute still let the folder be listed and the program started, while creating
    // entries in it fails.
    fs::permissions(run_, fs::perms::owner_read | fs::perms::owner_exec);
    process = Start();
  } else {
    // sh -c takes the first argument after the script as $0, here run_. The folder is bound onto
    // itself so that the remount makes only that mount read-only, and exec hands the process over
    // to vantrelo, whose exit status is then the one seen.
    const std::string script =
        "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$0/vantrelo\"";
    // Tries the namespace with a harmless command first, so a system that refuses it skips the
    // test instead of failing it.
    if (!test_support::RunForOutput("unshare", {"--mount", "true"}, Options(run_), kExitBound)) {
      GTEST_SKIP() << "root, and no mount namespace to make a folder read-only in";
    }
    ProcessOptions options = Options(run_);
    options.error_file = ErrorFile();
    process = std::make_unique<SpawnedProcess>(
        "unshare", std::vector<std::string>{"--mount", "sh", "-c", script, run_.string()}, options);
  }
  EXPECT_EQ(process->WaitForExit(kExitBound), 255);
  // Without write permission on the folder a user other than root could not remove its contents
  // afterwards.
  fs::permissions(run_, fs::perms::owner_all);
  const std::string error = ErrorOutput();
  EXPECT_NE(error.find("vantrelo: the run time's kernel " + (run_ / "kernel.rtk").string() +
                       " is missing: it could not be written to " + run_.string()),
            std::string::npos)
      << error;
  EXPECT_EQ(EntriesOf(run_), std::set<std::string>{"vantrelo"});
}

}  // namespace
