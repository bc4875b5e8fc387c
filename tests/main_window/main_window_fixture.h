#pragma once
// The main window loaded for a test, its Qt widgets found by their names,
// with a private home whose desktop folder is known.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "downloader/window/main_window.h"
#include "runtime/kernel/qt_bridge.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temporary_folder.h"

namespace test_main_window {

using test_support::PrivateDesktop;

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
