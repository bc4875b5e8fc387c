// Modal loading, posted closes, the created event and the message loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"
#include "tests/windows/modal_answer.h"

namespace {

// Checks how modal and modeless windows load, when a posted close takes effect and when the
// message loop returns. A modal LoadWindow and RunMessageLoop both block, so the tests act from
// on_created, from click handlers and from steps put off with Later, and leave their findings in
// locals. CloseWindowUnit only posts a request; a loop or ProcessEvents must run before the window
// is really unloaded. Tests with modeless windows therefore end by closing them and running the
// loop while the window objects still exist.
class ButtonWindow : public rt::Window {
 public:
  ButtonWindow()
      : rt::Window({.caption = "模态"_t, .geometry = {10, 10, 200, 120}, .name = "ButtonWindow"}) {}

  rt::Button button{*this, "按钮", {.text = "关闭"_t, .geometry = {10, 10, 80, 24}}};
};

// Carries out pending deleteLater calls at once, as they would otherwise wait for an event loop
// and could reach into a later test.
void SettleDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(ModalTest, ModalLoadReturnsOnceACloseRequestedFromAHandlerIsHandled) {
  ButtonWindow window;
  bool loaded_after_request = false;
  bool handler_ran = false;
  window.button.on_click = [&] {
    rt::CloseWindowUnit(window);
    // Posted: the window still stands until the handler has returned.
    loaded_after_request = window.IsLoaded();
    handler_ran = true;
  };
  window.on_created = [&] {
    // on_created runs before the window is shown, so the click is put off until the modal loop is
    // running.
    test_windows::Later([&] {
      auto* button = qobject_cast<QPushButton*>(rt::LiveWidget(window.button));
      ASSERT_NE(button, nullptr);
      button->click();
    });
  };
  EXPECT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModal));
  EXPECT_TRUE(handler_ran);
  EXPECT_TRUE(loaded_after_request);
  EXPECT_FALSE(window.IsLoaded());
  EXPECT_EQ(rt::LiveWidget(window.button), nullptr);
}

TEST(ModalTest, CreatedRunsOncePerLoadBeforeTheWindowIsShown) {
  ButtonWindow window;
  int created = 0;
  // One entry for each load, so a handler that ran twice for one load, or not at all for the
  // other, would show in the lengths as well.
  std::vector<bool> shown_when_created;
  std::vector<bool> units_live_when_created;
  window.on_created = [&] {
    ++created;
    shown_when_created.push_back(rt::LiveWidget(window)->isVisible());
    units_live_when_created.push_back(rt::LiveWidget(window.button) != nullptr);
    window.button.SetText("已创建"_t);
    // Posted before the modal loop starts; the loop then handles it, and LoadWindow returns
    // without further input.
    rt::CloseWindowUnit(window);
  };
  rt::LoadWindow(window, nullptr, rt::LoadMode::kModal);
  rt::LoadWindow(window, nullptr, rt::LoadMode::kModal);
  EXPECT_EQ(created, 2);
  EXPECT_EQ(shown_when_created, (std::vector<bool>{false, false}));
  EXPECT_EQ(units_live_when_created, (std::vector<bool>{true, true}));
}

TEST(ModalTest, ModalWindowWithoutOwnerTakesAllInputWithOwnerItsOwners) {
  ButtonWindow owner;
  ButtonWindow owned;
  ASSERT_TRUE(rt::LoadWindow(owner, nullptr, rt::LoadMode::kModeless));
  Qt::WindowModality owned_modality = Qt::NonModal;
  QWidget* owned_parent = nullptr;
  // The same handler serves both loads and overwrites the two variables, so each load's values
  // must be checked before the next one starts.
  owned.on_created = [&] {
    owned_modality = rt::LiveWidget(owned)->windowModality();
    owned_parent = rt::LiveWidget(owned)->parentWidget();
    rt::CloseWindowUnit(owned);
  };
  rt::LoadWindow(owned, &owner, rt::LoadMode::kModal);
  EXPECT_EQ(owned_modality, Qt::WindowModal);
  EXPECT_EQ(owned_parent, rt::LiveWidget(owner));
  rt::LoadWindow(owned, nullptr, rt::LoadMode::kModal);
  EXPECT_EQ(owned_modality, Qt::ApplicationModal);
  EXPECT_EQ(owned_parent, nullptr);
  rt::CloseWindowUnit(owner);
  rt::RunMessageLoop();
  EXPECT_FALSE(owner.IsLoaded());
  SettleDeletions();
}

TEST(ModalTest, CloseRequestForAWindowNotLoadedDoesNothing) {
  ButtonWindow window;
  // If this request were kept, it would close the window right after the load below, when
  // ProcessEvents runs.
  rt::CloseWindowUnit(window);
  rt::ProcessEvents();
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  rt::ProcessEvents();
  EXPECT_TRUE(window.IsLoaded()) << "no earlier request may linger";
  rt::CloseWindowUnit(window);
  rt::RunMessageLoop();
  EXPECT_FALSE(window.IsLoaded());
  SettleDeletions();
}

TEST(ModalTest, ProcessEventsHandlesWhatIsPending) {
  bool ran = false;
  // A queued call waits for event processing even on the same thread, so `ran` is still false on
  // the next line.
  QMetaObject::invokeMethod(
      qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  rt::ProcessEvents();
  EXPECT_TRUE(ran);
}

TEST(ModalTest, MessageLoopReturnsAtOnceWithoutWindowsAndWhenTheLastCloses) {
  rt::RunMessageLoop();  // returns: nothing is loaded
  ButtonWindow first;
  ButtonWindow second;
  ASSERT_TRUE(rt::LoadWindow(first, nullptr, rt::LoadMode::kModeless));
  ASSERT_TRUE(rt::LoadWindow(second, nullptr, rt::LoadMode::kModeless));
  bool first_closed_before_second = false;
  first.button.on_click = [&] { rt::CloseWindowUnit(first); };
  test_windows::Later([&] {
    qobject_cast<QPushButton*>(rt::LiveWidget(first.button))->click();
    // Put off once more so that the close posted by the click gets its turn; read in the same
    // step, `first` would still be loaded.
    test_windows::Later([&] {
      first_closed_before_second = !first.IsLoaded() && second.IsLoaded();
      // Until here `second` keeps the loop running; with its close no window is left and
      // RunMessageLoop returns.
      rt::CloseWindowUnit(second);
    });
  });
  rt::RunMessageLoop();
  EXPECT_TRUE(first_closed_before_second);
  EXPECT_FALSE(second.IsLoaded());
  SettleDeletions();
}

}  // namespace
