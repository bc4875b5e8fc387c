// The user32 stand-ins over the live windows.
#include "runtime/kernel/user32.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"

namespace {

// Compares GetSystemMetrics and SetWindowLongA with what Qt reports for the same screen and
// widgets. The style tests load a window modeless first, because the call works on a live native
// handle, then read the effect from the widget that LiveWidget returns. They finish through
// CloseAndSettle, which waits for the posted close before deleting widgets.
void CloseAndSettle(rt::Window& window) {
  rt::CloseWindowUnit(window);
  for (int round = 0; round < 100 && window.IsLoaded(); ++round) rt::ProcessEvents();
  // Qt's ordinary event processing can leave deferred deletes queued, so they are delivered by
  // type here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(User32Test, ScreenMetricsAreThePrimaryScreensSize) {
  const QSize size = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_EQ(rt::GetSystemMetrics(rt::SM_CXSCREEN), size.width());
  EXPECT_EQ(rt::GetSystemMetrics(rt::SM_CYSCREEN), size.height());
  EXPECT_GT(size.width(), 0);
  EXPECT_EQ(rt::GetSystemMetrics(77), 0);
}

TEST(User32Test, ExtendedStyleIsReplacedAndThePreviousOneReturned) {
  rt::Window window({.caption = "样式"_t, .geometry = {0, 0, 200, 100}});
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  const std::intptr_t handle = window.NativeHandle();
  ASSERT_NE(handle, 0);
  QWidget* top = rt::LiveWidget(window);

  EXPECT_EQ(rt::SetWindowLongA(handle, rt::GWL_EXSTYLE, rt::WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(top->windowType(), Qt::Tool);
  EXPECT_TRUE(top->isVisible()) << "a shown window stays shown";

  // Changing a widget's window type can make Qt create a new native window, so the earlier handle
  // may be stale.
  const std::intptr_t new_handle = window.NativeHandle();
  EXPECT_EQ(rt::SetWindowLongA(new_handle, rt::GWL_EXSTYLE, rt::WS_EX_APPWINDOW),
            rt::WS_EX_TOOLWINDOW);
  EXPECT_EQ(top->windowType(), Qt::Window) << "a normal window, with a taskbar button";
  // Setting the same style again reads back what the previous call stored.
  EXPECT_EQ(rt::SetWindowLongA(window.NativeHandle(), rt::GWL_EXSTYLE, rt::WS_EX_APPWINDOW),
            rt::WS_EX_APPWINDOW);
  CloseAndSettle(window);
}

TEST(User32Test, UnknownHandleOrIndexChangesNothing) {
  rt::Window window({.caption = "样式"_t, .geometry = {0, 0, 200, 100}});
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  EXPECT_EQ(rt::SetWindowLongA(0, rt::GWL_EXSTYLE, rt::WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(rt::SetWindowLongA(window.NativeHandle(), -16, rt::WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(rt::LiveWidget(window)->windowType(), Qt::Window);
  // Taken before closing, since an unloaded window reports 0 and would merely repeat the
  // zero-handle case.
  const std::intptr_t closed_handle = window.NativeHandle();
  CloseAndSettle(window);
  EXPECT_EQ(rt::SetWindowLongA(closed_handle, rt::GWL_EXSTYLE, rt::WS_EX_TOOLWINDOW), 0);
}

}  // namespace
