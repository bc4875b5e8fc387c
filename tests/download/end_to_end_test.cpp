// The real vantrelo on a virtual display of the test's own, driven as a user
// drives it: an address of the fixture marketplace typed into the address
// box, the start button clicked, the closing question answered with OK.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/download/product_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/fixture_marketplace.h"
#include "tests/support/isolated_environment.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_display.h"

namespace test_download {
namespace {

using test_support::FixtureMarketplace;
using test_support::ProcessOptions;
using test_support::SpawnedProcess;

// xdotool reads the caption as a regular expression: the anchors demand the whole caption, and the
// escaped dot and parentheses stand for themselves.
constexpr char kMainWindowCaption[] = "^Vantrelo 3\\.0 \\(Morbeck出品\\)$";
constexpr char kMessageCaption[] = "^信息：$";
constexpr auto kBound = std::chrono::seconds(60);

class EndToEndTest : public testing::Test {
 protected:
  // opened_ is built from bin_, so bin_ has to stay declared before it. The script put here
  // appends its first argument as one line to that file, and the unnamed stream closes at the end
  // of its statement, so the script is complete before chmod makes it runnable.
  EndToEndTest() : opened_(bin_.path() + "/opened") {
    const std::string opener = bin_.path() + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_ << "'\n";
    chmod(opener.c_str(), 0755);
  }

  // The product and every xdotool call share these settings, so both talk to the same display.
  ProcessOptions Options() const {
    ProcessOptions options;
    options.working_folder = VANTRELO_BIN_DIR;
    const char* path = std::getenv("PATH");
    // bin_ leads PATH so that the script is found before the system's own xdg-open, while sh and
    // xdotool are still found behind it.
    options.set_variables = {{"DISPLAY", display_.name()},
                             {"PATH", bin_.path() + ":" + (path ? path : "")},
                             {"XDG_DATA_HOME", state_.path() + "/data"},
                             {"XDG_CACHE_HOME", state_.path() + "/cache"}};
    options.removed_variables = test_support::ProxyVariableNames();
    // With either of these left in place Qt could choose a platform other than the X display named
    // in DISPLAY, and xdotool would see no window.
    options.removed_variables.push_back("QT_QPA_PLATFORM");
    options.removed_variables.push_back("WAYLAND_DISPLAY");
    return options;
  }

  // The first shown window whose caption matches `pattern`; "" when none
  // shows within the bound.
  std::string FindWindow(const char* pattern) const {
    // --sync keeps the search waiting until a window matches; kBound ends a wait that never does.
    std::optional<std::string> found = test_support::RunForOutput(
        "xdotool", {"search", "--sync", "--onlyvisible", "--name", pattern}, Options(), kBound);
    if (!found || found->empty()) return std::string();
    // Several matches come one id to a line. Without a line break find gives npos, and substr
    // keeps the whole text.
    return found->substr(0, found->find('\n'));
  }

  bool Xdotool(const std::vector<std::string>& arguments) const {
    return test_support::RunForOutput("xdotool", arguments, Options(), kBound).has_value();
  }

  // A left click at a point of the window's client area.
  bool ClickAt(const std::string& window, int x, int y) const {
    return Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y),
                    "click", "1"});
  }

  // The script runs in a process of its own, so its file is read anew up to 300 times, 10 ms
  // apart, about three seconds in all. A file not there yet reads as no lines.
  std::vector<std::string> Opened() const {
    std::vector<std::string> lines;
    for (int round = 0; round < 300 && lines.empty(); ++round) {
      std::ifstream in(opened_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  test_support::VirtualDisplay display_;
  test_support::PrivateDesktop desktop_;
  test_support::TemporaryFolder state_;
  test_support::TemporaryFolder bin_;
  std::string opened_;
  FixtureMarketplace market_;
};

TEST_F(EndToEndTest, TypedAddressAndStartButtonDownloadTheProductToTheDesktop) {
  ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
  ProcessOptions options = Options();
  options.error_file = state_.path() + "/vantrelo.stderr";
  SpawnedProcess vantrelo(std::string(VANTRELO_BIN_DIR) + "/vantrelo", {}, options);
  ASSERT_TRUE(vantrelo.Started());

  const std::string window = FindWindow(kMainWindowCaption);
  ASSERT_FALSE(window.empty()) << ReadFile(state_.path() + "/vantrelo.stderr");
  // The address box lies at 62, 39 (528 x 24) and the start button at
  // 360, 143 (227 x 38) of the client area.
  ASSERT_TRUE(ClickAt(window, 300, 51));
  // Select all and delete first, or the typed address would join whatever the box already holds.
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "5", market_.Url(FixtureMarketplace::kProductPath)}));
  // The middle of the button: 360 + 227 / 2 is about 473, and 143 + 38 / 2 is 162.
  ASSERT_TRUE(ClickAt(window, 473, 162));

  const std::string question = FindWindow(kMessageCaption);
  ASSERT_FALSE(question.empty()) << "no closing question";
  // Keys go to the focused window, so the question takes the focus before Return accepts it.
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", question, "key", "Return"}));

  const fs::path save_folder = fs::path(desktop_.Desktop()) / "宝贝下载";
  EXPECT_EQ(Opened(), std::vector<std::string>{(save_folder / ProductName()).string()});
  EXPECT_EQ(Tree(save_folder), StandardProductTree(market_));
  EXPECT_EQ(market_.RequestCount(FixtureMarketplace::kProductPath), 2);

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window, "key", "Escape"}));
  EXPECT_EQ(vantrelo.WaitForExit(kBound), 0);
}

}  // namespace
}  // namespace test_download
