// The real vantrelo on a virtual display of the test's own, driven as a user
// drives it: an address of the fixture marketplace typed into the address
// box, the start button clicked, the closing question answered with OK.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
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

  ProcessOptions Options() const {
    ProcessOptions options;
    options.working_folder = VANTRELO_BIN_DIR;
    const char* path = std::getenv("PATH");
    options.set_variables = {{"DISPLAY", display_.name()},
                             test_support::DisplayLocale(),
                             {"PATH", bin_.path() + ":" + (path ? path : "")},
                             {"XDG_DATA_HOME", state_.path() + "/data"},
                             {"XDG_CACHE_HOME", state_.path() + "/cache"}};
    options.removed_variables = test_support::ProxyVariableNames();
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

  // What the recording xdg-open was given, once it was given something or
  // after `patience` (it runs detached).
  std::vector<std::string> Opened(std::chrono::milliseconds patience = kBound) const {
    std::vector<std::string> lines;
    for (int round = 0; round < patience / std::chrono::milliseconds(10) && lines.empty();
         ++round) {
      std::ifstream in(opened_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  std::unique_ptr<SpawnedProcess> Start() {
    ProcessOptions options = Options();
    options.error_file = state_.path() + "/vantrelo.stderr";
    auto vantrelo = std::make_unique<SpawnedProcess>(std::string(VANTRELO_BIN_DIR) + "/vantrelo",
                                                     std::vector<std::string>{}, options);
    EXPECT_TRUE(vantrelo->Started());
    return vantrelo;
  }

  // Types the product's address into the address box, which lies at 62, 39
  // (528 x 24) of the client area, and clicks the start button at 360, 143
  // (227 x 38).
  void StartDownload(const std::string& window) {
    ASSERT_TRUE(ClickAt(window, 300, 51));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", "--delay", "5", market_.Url(FixtureMarketplace::kProductPath)}));
    ASSERT_TRUE(ClickAt(window, 473, 162));
  }

  fs::path SaveFolder() const { return fs::path(desktop_.Desktop()) / "宝贝下载"; }
  std::string Errors() const { return ReadFile(state_.path() + "/vantrelo.stderr"); }

  test_support::VirtualDisplay display_;
  test_support::PrivateDesktop desktop_;
  test_support::TemporaryFolder state_;
  test_support::TemporaryFolder bin_;
  std::string opened_;
  FixtureMarketplace market_;
};

TEST_F(EndToEndTest, TypedAddressAndStartButtonDownloadTheProductToTheDesktop) {
  ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
  std::unique_ptr<SpawnedProcess> vantrelo = Start();
  const std::string window = FindWindow(kMainWindowCaption);
  ASSERT_FALSE(window.empty()) << Errors();
  StartDownload(window);

  const std::string question = FindWindow(kMessageCaption);
  ASSERT_FALSE(question.empty()) << "no closing question";
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", question, "key", "Return"}));

  EXPECT_EQ(Opened(), std::vector<std::string>{(SaveFolder() / ProductName()).string()});
  EXPECT_EQ(Tree(SaveFolder()), StandardProductTree(market_));
  EXPECT_EQ(market_.RequestCount(FixtureMarketplace::kProductPath), 2);

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window, "key", "Escape"}));
  EXPECT_EQ(vantrelo->WaitForExit(kBound), 0);
}

// Esc pressed while the main images are fetched closes the window when the
// colour part next takes input: nothing is requested or written after it,
// and the program ends as after a normal close.
TEST_F(EndToEndTest, ClosingTheWindowMidDownloadEndsTheProgramBeforeTheNextRequest) {
  ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
  const std::string image = market_.Body("/img/main1.jpg");
  market_.Serve("/img/main1.jpg", [image](const test_support::RecordedRequest&) {
    // Long enough for the key to be queued while the program still fetches.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return test_support::Ok(image, "image/jpeg");
  });
  std::unique_ptr<SpawnedProcess> vantrelo = Start();
  const std::string window = FindWindow(kMainWindowCaption);
  ASSERT_FALSE(window.empty()) << Errors();
  StartDownload(window);
  for (int round = 0; round < 3000 && market_.RequestCount("/img/main1.jpg") == 0; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(market_.RequestCount("/img/main1.jpg"), 1);
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window, "key", "Escape"}));

  EXPECT_EQ(vantrelo->WaitForExit(kBound), 0) << Errors();
  EXPECT_EQ(
      market_.RequestedTargets(),
      (std::vector<std::string>{FixtureMarketplace::kProductPath, FixtureMarketplace::kProductPath,
                                "/img/main1.jpg", "/img/main2.jpg", "/img/main1.jpg"}));
  const std::string folder = ProductName() + "/";
  EXPECT_EQ(Tree(SaveFolder()), (std::map<std::string, std::string>{
                                    {folder, ""},
                                    {folder + "宝贝主图/", ""},
                                    {folder + "宝贝主图/主图1.jpg", image},
                                    {folder + "宝贝主图/主图2.jpg", market_.Body("/img/main2.jpg")},
                                    {folder + "宝贝主图/主图3.jpg", image},
                                }));
  EXPECT_TRUE(Opened(std::chrono::milliseconds(500)).empty());
}

}  // namespace
}  // namespace test_download
