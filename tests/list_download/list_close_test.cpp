// The real vantrelo on a virtual display of the test's own, started alone in
// a folder of its own with a private home, running a listing that never
// ends: closing the main window ends the run and the process.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/list_download/listing_server.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_display.h"

namespace test_list_download {
namespace {

namespace fs = std::filesystem;
using test_support::ProcessOptions;
using test_support::SpawnedProcess;

constexpr char kMainWindowCaption[] = "^Vantrelo 3\\.0 \\(Morbeck出品\\)$";
constexpr auto kWindowBound = std::chrono::seconds(60);
constexpr auto kToolBound = std::chrono::seconds(30);
// "Within a few seconds": a run that goes on after the close never ends.
constexpr auto kExitBound = std::chrono::seconds(10);
constexpr char kListing[] = "/list?cat=7";

// Client-area points inside the units the test clicks (their designed
// rectangles): no window manager runs, so the window's origin is its client
// area's.
constexpr int kListModeX = 150, kListModeY = 20;
constexpr int kAddressX = 200, kAddressY = 51;
constexpr int kStartX = 473, kStartY = 162;

// Every file and folder below `root` with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> TreeOf(const fs::path& root) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    tree[entry.path().string()] = {size, entry.last_write_time()};
  }
  return tree;
}

int PageRequests(const std::vector<std::string>& targets) {
  int pages = 0;
  for (const std::string& target : targets) {
    if (target.find("&pageNum=") != std::string::npos) ++pages;
  }
  return pages;
}

class ListCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
    fs::copy_file(VANTRELO_EXECUTABLE, fs::path(run_.path()) / "vantrelo");
  }

  ProcessOptions Options() const {
    ProcessOptions options;
    options.working_folder = run_.path();
    const std::string home = home_.path();
    options.set_variables = {{"DISPLAY", display_.name()},
                             test_support::DisplayLocale(),
                             {"HOME", home},
                             {"XDG_DATA_HOME", home + "/data"},
                             {"XDG_CONFIG_HOME", home + "/config"},
                             {"XDG_CACHE_HOME", home + "/cache"},
                             {"VANTRELO_HTTP_TIMEOUT_SECONDS", "5"}};
    options.removed_variables = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "http_proxy",  "https_proxy",
                                 "all_proxy",       "HTTP_PROXY",      "HTTPS_PROXY", "ALL_PROXY"};
    return options;
  }

  bool Xdotool(const std::vector<std::string>& arguments) const {
    return test_support::RunForOutput("xdotool", arguments, Options(), kToolBound).has_value();
  }

  // The main window, once shown; "" when it does not show within the bound.
  std::string FindMainWindow() const {
    const std::optional<std::string> found = test_support::RunForOutput(
        "xdotool", {"search", "--sync", "--onlyvisible", "--name", kMainWindowCaption}, Options(),
        kWindowBound);
    if (!found || found->empty()) return std::string();
    return found->substr(0, found->find('\n'));
  }

  bool Click(const std::string& window, int x, int y) const {
    return Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y),
                    "click", "1"});
  }

  // Polls the server until `count` page requests have come.
  bool PagesRequested(int count) const {
    for (int tries = 0; tries < 600; ++tries) {
      if (PageRequests(server_.Targets()) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  test_support::VirtualDisplay display_;
  test_support::TemporaryFolder run_;
  test_support::TemporaryFolder home_;
  ListingServer server_;
};

TEST_F(ListCloseTest, EscDuringAListingOfTheLargestPageCountEndsTheProcessPromptly) {
  // Every page is a listing page that gives no item: the run would fetch
  // pages for ever.
  server_.SetFirstPage(FirstRegionPage("", "2147483647"));
  server_.SetOtherPages(FirstRegionPage("", "2147483647"));
  server_.SetPageDelay(std::chrono::milliseconds(10));
  auto process = std::make_unique<SpawnedProcess>((fs::path(run_.path()) / "vantrelo").string(),
                                                  std::vector<std::string>{}, Options());
  ASSERT_TRUE(process->Started());
  const std::string window = FindMainWindow();
  ASSERT_FALSE(window.empty()) << "no main window";

  ASSERT_TRUE(Click(window, kListModeX, kListModeY));
  ASSERT_TRUE(Click(window, kAddressX, kAddressY));
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window}));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "5", server_.Url(kListing)}));
  ASSERT_TRUE(Click(window, kStartX, kStartY));
  ASSERT_TRUE(PagesRequested(20)) << "the list run did not start";

  const std::vector<std::string> targets = server_.Targets();
  ASSERT_GE(targets.size(), 4u);
  EXPECT_EQ(targets[0], kListing);
  EXPECT_EQ(targets[1], kListing);
  EXPECT_EQ(targets[2], std::string(kListing) + "&pageNum=1");
  EXPECT_EQ(targets[3], std::string(kListing) + "&pageNum=2");

  const auto home_before = TreeOf(home_.path());
  const auto run_before = TreeOf(run_.path());
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window, "key", "Escape"}));
  EXPECT_EQ(process->WaitForExit(kExitBound), std::optional<int>(0));

  // Nothing more was written, and no request comes after the exit.
  EXPECT_EQ(TreeOf(home_.path()), home_before);
  EXPECT_EQ(TreeOf(run_.path()), run_before);
  const std::size_t requests_at_exit = server_.Targets().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(server_.Targets().size(), requests_at_exit);
}

}  // namespace
}  // namespace test_list_download
