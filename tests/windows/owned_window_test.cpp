// A window built the way the downloader's browser window is: it opens
// maximised over its owner, modally; its resize handler sizes the browser
// kit's control from the window's outer size; a handler closes it by a
// posted close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"
#include "tests/windows/modal_answer.h"

namespace {

// The kit's control as the kit declares it: a unit of its own kind.
class KitControl : public rt::Unit {
 public:
  // The kind given here is what ties the unit to the factory registered for kWebBrowser, which
  // supplies its widget.
  KitControl(rt::Window& window, const char* name, rt::UnitDesign design)
      : rt::Unit(window, rt::UnitKind::kWebBrowser, name, std::move(design)) {}
};

// The label is created under `parent`, so Qt deletes it together with the parent.
QWidget* KitFactory(rt::Unit& unit, QWidget* parent) {
  auto* page = new QLabel(parent);
  page->setText(QString::fromUtf8(unit.Name()));
  return page;
}

class BrowserLikeWindow : public rt::Window {
 public:
  BrowserLikeWindow()
      : rt::Window({.caption = "浏览"_t,
                    .geometry = {50, 50, 1318, 588},
                    .resizable = false,
                    .minimise_button = true,
                    .maximise_button = true,
                    .start_maximised = true,
                    .name = "BrowserLike"}) {
    // Both lists grow by one on each resize, so entries with the same index belong together. An
    // outer size of 1318 by 588 makes the control 1318 wide and 558 high.
    on_resized = [this] {
      网页框1.SetWidth(Width());
      网页框1.SetHeight(Height() - 30);
      control_sizes.push_back(网页框1.Geometry());
      window_sizes.push_back(Geometry());
    };
  }

  // The resize handler sets only width and height, so the control keeps its designed position of
  // -2, 0 whatever the window's size.
  KitControl 网页框1{*this, "网页框1", {.geometry = {-2, 0, 754, 560}, .visible = false}};
  std::vector<rt::Rect> control_sizes;
  std::vector<rt::Rect> window_sizes;
};

class OwnerWindow : public rt::Window {
 public:
  OwnerWindow() : rt::Window({.caption = "主窗口"_t, .geometry = {0, 0, 300, 200}}) {}
  rt::Button button{*this, "按钮", {.text = "开始"_t, .geometry = {10, 10, 80, 24}}};
};

class OwnedWindowTest : public testing::Test {
 protected:
  // The factory is registered before a test loads a window that holds a browser unit.
  void SetUp() override {
    rt::RegisterUnitWidgetFactory(rt::UnitKind::kWebBrowser, KitFactory);
    ASSERT_TRUE(rt::LoadWindow(owner_, nullptr, rt::LoadMode::kModeless));
  }
  // The order matters: the loop handles the posted close, the pending deletions follow, and only
  // then is the factory taken away so that later tests start without it.
  void TearDown() override {
    rt::CloseWindowUnit(owner_);
    rt::RunMessageLoop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rt::RegisterUnitWidgetFactory(rt::UnitKind::kWebBrowser, nullptr);
  }

  OwnerWindow owner_;
};

TEST_F(OwnedWindowTest, OpensMaximisedOverItsOwnerAndClosesByAPostedCloseFromAHandler) {
  BrowserLikeWindow window;
  bool maximised = false;
  bool control_shown = false;
  bool owner_blocked = false;
  bool loaded_after_request = false;
  window.on_created = [&] {
    // The control is designed as invisible. Showing it here, before the window itself is shown, is
    // what control_shown later confirms.
    window.网页框1.SetVisible(true);
    // The kit's document-ready event, once the modal loop runs.
    test_windows::Later([&] {
      maximised = rt::LiveWidget(window)->isMaximized();
      control_shown = rt::LiveWidget(window.网页框1)->isVisible();
      owner_blocked = QApplication::activeModalWidget() == rt::LiveWidget(window);
      rt::CloseWindowUnit(window);
      // Read straight after the request, in the same handler, so it shows that the close has not
      // yet been carried out.
      loaded_after_request = window.IsLoaded();
    });
  };
  // Started from a click in the owner, as the downloads start.
  owner_.button.on_click = [&] {
    EXPECT_TRUE(rt::LoadWindow(window, &owner_, rt::LoadMode::kModal));
  };
  // The handler sits in the modal LoadWindow, so this click returns only after the browser window
  // has been closed, and the flags below are final.
  qobject_cast<QPushButton*>(rt::LiveWidget(owner_.button))->click();

  EXPECT_TRUE(maximised);
  EXPECT_TRUE(control_shown);
  EXPECT_TRUE(owner_blocked);
  EXPECT_TRUE(loaded_after_request) << "the close is posted, not carried out";
  EXPECT_FALSE(window.IsLoaded());
  EXPECT_TRUE(owner_.IsLoaded());
  // Without an entry the loop below would check nothing, and back() on an empty vector is
  // undefined.
  ASSERT_FALSE(window.control_sizes.empty()) << "resized when shown maximised";
  for (std::size_t index = 0; index < window.control_sizes.size(); ++index) {
    const rt::Rect outer = window.window_sizes[index];
    EXPECT_EQ(window.control_sizes[index], (rt::Rect{-2, 0, outer.width, outer.height - 30}));
  }
  EXPECT_NE(window.window_sizes.back(), (rt::Rect{50, 50, 1318, 588})) << "the maximised size";
}

TEST_F(OwnedWindowTest, RestoredToItsDesignedSizeTheControlIsAsWideAndThirtyLessHigh) {
  BrowserLikeWindow window;
  ASSERT_TRUE(rt::LoadWindow(window, &owner_, rt::LoadMode::kModeless));
  rt::LiveWidget(window)->showNormal();
  // The platform may deliver the restored size over several events, so a few rounds are run before
  // the sizes are read.
  for (int round = 0; round < 10; ++round) rt::ProcessEvents();
  EXPECT_EQ(window.Geometry(), (rt::Rect{50, 50, 1318, 588}));
  EXPECT_EQ(window.网页框1.Geometry(), (rt::Rect{-2, 0, 1318, 558}));
  rt::CloseWindowUnit(window);
  // The owner is still loaded, so RunMessageLoop would go on waiting here. Single rounds are run
  // instead, with a limit so that a close that never comes cannot hang the test.
  for (int round = 0; round < 100 && window.IsLoaded(); ++round) rt::ProcessEvents();
}

}  // namespace
