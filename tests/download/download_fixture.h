#pragma once
// The main window loaded offscreen against the fixture marketplace: a save
// folder of the test's own, the message boxes answered and recorded, the
// start button's states sampled whenever the window takes input, and a
// recording xdg-open first on PATH.

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "downloader/window/main_window.h"
#include "tests/download/product_tree.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/fixture_marketplace.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace test_download {

/// One message box as it was shown.
struct ShownMessage {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  bool with_cancel = false;
  bool owned_by_main_window = false;
  std::string start_button;  // the start button's caption meanwhile
};

/// Answers every message box (QMessageBox) as soon as it is up: with the
/// next scripted answer, or OK when none is left. Records each one.
class MessageBoxes {
 public:
  enum class Answer { kOk, kCancel, kClose };
  MessageBoxes();
  ~MessageBoxes();
  void Script(std::vector<Answer> answers) { answers_.assign(answers.begin(), answers.end()); }
  const std::vector<ShownMessage>& Shown() const { return shown_; }
  std::vector<std::string> Texts() const;

 private:
  QTimer timer_;
  std::deque<Answer> answers_;
  std::vector<ShownMessage> shown_;
};

/// The start button's (caption, enabled) each time it differs from the last
/// sample; sampled on every pass of any event loop.
class StartButtonStates {
 public:
  StartButtonStates();
  const std::vector<std::pair<std::string, bool>>& States() const { return states_; }
  /// Runs `action` once, on the first sample that shows `caption`.
  void OnCaption(const std::string& caption, std::function<void()> action);

 private:
  QTimer timer_;
  std::vector<std::pair<std::string, bool>> states_;
  std::map<std::string, std::function<void()>> actions_;
};

/// xdg-open replaced by a script that records the argument of each call.
class RecordingOpener {
 public:
  RecordingOpener();
  /// The arguments of the calls so far, once there are `expected_count` of
  /// them or after three seconds (the opener runs detached).
  std::vector<std::string> Opened(std::size_t expected_count) const;
  /// True when no call came within half a second.
  bool NothingOpened() const;

 private:
  test_support::TemporaryFolder bin_;
  std::string record_;
  test_support::ScopedVariable path_;
};

class DownloadTest : public test_main_window::MainWindowTest {
 protected:
  void SetUp() override;

  /// Puts the UTF-8 text in the address box.
  void SetAddress(const std::string& address);
  /// The save folder: root/宝贝下载 unless a test sets another.
  fs::path SaveFolder() const { return fs::path(root_.path()) / "宝贝下载"; }
  void SetSaveFolder(const std::string& folder);
  void SetTicked(const char* check_box, bool ticked);
  /// Clicks the real start button; returns when its handler has.
  void ClickStart();
  /// What the standard product with every box ticked leaves in the save
  /// folder.
  std::map<std::string, std::string> StandardProductTree() const {
    return test_download::StandardProductTree(market_);
  }
  /// Every entry of root that is not the save folder: what was written
  /// outside it.
  std::vector<std::string> OutsideSaveFolder() const;

  test_support::FixtureMarketplace market_;
  test_support::TemporaryFolder root_;
  RecordingOpener opener_;
  MessageBoxes boxes_;
  StartButtonStates button_;
};

}  // namespace test_download
