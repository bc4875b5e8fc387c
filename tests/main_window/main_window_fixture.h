#pragma once
// The main window loaded for a test, its Qt widgets found by their names, and
// a private home whose desktop folder is known.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "downloader/window/main_window.h"
#include "runtime/kernel/qt_bridge.h"
#include "tests/support/temporary_folder.h"

namespace test_main_window {

/// HOME and XDG_CONFIG_HOME point into a new folder whose xdg-user-dirs
/// name the desktop "桌面"; restored afterwards.
class PrivateDesktop {
 public:
  PrivateDesktop() : saved_home_(Get("HOME")), saved_config_(Get("XDG_CONFIG_HOME")) {
    const std::string config = home_.path() + "/.config";
    QDir().mkpath(QString::fromStdString(config));
    std::ofstream(config + "/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n";
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  ~PrivateDesktop() {
    Restore("HOME", saved_home_);
    Restore("XDG_CONFIG_HOME", saved_config_);
  }
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  /// The desktop folder, without a trailing "/".
  std::string Desktop() const { return home_.path() + "/桌面"; }
  const std::string& Home() const { return home_.path(); }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
      return;
    }
    unsetenv(name);
  }

  test_support::TemporaryFolder home_;
  std::optional<std::string> saved_home_;
  std::optional<std::string> saved_config_;
};

/// Loads the main window modelessly (its created event runs) and closes it
/// after the test.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rt::LoadWindow(window(), nullptr, rt::LoadMode::kModeless)); }
  void TearDown() override {
    rt::CloseWindowUnit(window());
    for (int round = 0; round < 100 && window().IsLoaded(); ++round) rt::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static vorpek::MainWindow& window() { return vorpek::TheMainWindow(); }
  static QWidget* Top() { return rt::LiveWidget(window()); }

  /// The unit's live Qt widget of type T, by its UTF-8 name; nullptr if none.
  template <typename T = QWidget>
  static T* Find(const char* name) {
    return Top()->findChild<T*>(QString::fromUtf8(name));
  }

  PrivateDesktop desktop_;
};

}  // namespace test_main_window
