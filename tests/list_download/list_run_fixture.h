#pragma once
// The real main window, offscreen, with a listing on a loopback server: a
// test sets the listing's pages, clicks the start button in list mode and
// reads back the requests, the folders, the messages and the captions.

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/list_download/button_recorder.h"
#include "tests/list_download/listing_server.h"
#include "tests/list_download/message_recorder.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace test_list_download {

namespace fs = std::filesystem;

/// The final question of every list run.
inline const QString kFinalQuestion = QStringLiteral("下载完成,请问是否打开宝贝存放目录");

class ListRunTest : public test_main_window::MainWindowTest {
 protected:
  /// Points the save folder box into a temporary folder, unticks the four
  /// part boxes (the shortcut stays ticked, so every product folder holds
  /// its shortcut) and puts a recording opener first on PATH.
  void SetUp() override;

  /// Chooses list mode, types `address` and `start_page` into their boxes
  /// and clicks the start button; returns when the run has returned. The
  /// messages and the button's states of the run are kept.
  /// `before_start` runs right before the click.
  void RunList(const std::string& address, const QString& start_page,
               MessageRecorder::Answerer answer = {}, std::function<void()> before_start = {});

  QPushButton* StartButton() { return Find<QPushButton>("按钮_开始下载"); }

  /// The request target of page `number` of the listing at `path`, which
  /// must carry a query.
  static std::string PageTarget(const std::string& path, const std::string& number) {
    return path + "&pageNum=" + number;
  }
  /// The names in the save folder.
  std::set<std::string> SavedNames() const;
  /// The shortcut's target in the product folder `name`; "" when missing.
  std::string ShortcutTarget(const std::string& name) const;
  /// The paths the recording opener was given, one per opening, in order.
  std::vector<std::string> OpenedPaths() const;

  ListingServer server_;
  test_support::TemporaryFolder folder_;
  fs::path save_folder_;
  fs::path opener_folder_;
  std::unique_ptr<test_support::ScopedVariable> path_variable_;
  std::unique_ptr<MessageRecorder> messages_;
  std::unique_ptr<ButtonRecorder> button_;
};

}  // namespace test_list_download
