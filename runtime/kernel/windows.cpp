/*
 * Turns a stored window design into live Qt widgets and runs the event loops that drive them.
 * LoadWindow builds the widget and its units, raises on_created, shows the window and, for a modal
 * load, stays in a nested loop until it closes. The getters ask the live widget first and fall
 * back to the design, so the same call answers before, during and after a load. Closing is only
 * queued here and takes effect when one of the loops handles it.
 */
#include "runtime/kernel/windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include "runtime/kernel/live_window.h"
#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/unit_widgets.h"

namespace rt {
namespace {

void CreateUnits(Window& window, LiveWindow& live) {
  for (Unit* unit : window.Units()) {
    // Units come in construction order, so a group box already has its widget when the units
    // inside it look for their parent.
    QWidget* parent = unit->ParentUnit() ? LiveWidget(*unit->ParentUnit()) : nullptr;
    if (!parent) parent = &live;
    live.AddUnit(*unit, CreateUnitWidget(*unit, parent));
  }
}

}  // namespace

Window::Window(WindowDesign design) : design_(std::move(design)) {}

Window::~Window() {
  if (QWidget* widget = LiveWidget(*this)) delete widget;
}

Text Window::GetCaption() const {
  QWidget* widget = LiveWidget(*this);
  return widget ? TextFromQString(widget->windowTitle()) : design_.caption;
}

int Window::Width() const { return Geometry().width; }

int Window::Height() const { return Geometry().height; }

Rect Window::Geometry() const {
  QWidget* widget = LiveWidget(*this);
  if (!widget) return design_.geometry;
  // The client area is what Qt places; the frame around it is the nominal one.
  const QRect client = widget->geometry();
  // Adds the nominal frame back: a client area at (103, 125) of 394 x 272 gives an outer rectangle
  // at (100, 100) of 400 x 300.
  return {client.x() - kFrameWidth, client.y() - kFrameWidth - kCaptionHeight,
          client.width() + 2 * kFrameWidth, client.height() + 2 * kFrameWidth + kCaptionHeight};
}

std::intptr_t Window::NativeHandle() const {
  QWidget* widget = LiveWidget(*this);
  return widget ? static_cast<std::intptr_t>(widget->winId()) : 0;
}

bool LoadWindow(Window& window, Window* owner, LoadMode mode) {
  if (window.IsLoaded()) return false;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  // Closing a window never ends the application; the launcher ends the process.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QWidget* owner_widget = owner ? LiveWidget(*owner) : nullptr;
  // The guarded pointer turns null if a handler destroys the widget, which the checks below depend
  // on.
  QPointer<LiveWindow> live = new LiveWindow(window, owner_widget);
  CreateUnits(window, *live);
  if (mode == LoadMode::kModal) {
    live->setWindowModality(owner_widget ? Qt::WindowModal : Qt::ApplicationModal);
  }
  if (window.on_created) {
    // Called through a copy, so the callable survives even if the handler replaces on_created or
    // destroys the window.
    const std::function<void()> created = window.on_created;
    created();
  }
  // The handler may have closed the window. `live` is tested first so that `window` is not touched
  // once its widget is gone; the load still counts as done.
  if (!live || !window.IsLoaded()) return true;
  if (window.Design().start_maximised) {
    live->showMaximized();
  } else {
    live->show();
  }
  live->activateWindow();
  if (mode == LoadMode::kModeless) return true;
  QEventLoop loop;
  live->on_closed = [&loop] { loop.quit(); };
  // A quit sent before exec has no effect, so the loop must not start for a window that is already
  // closed.
  if (window.IsLoaded()) loop.exec();
  // Closed by now, or the loop was ended from outside: either way it goes.
  if (live) {
    // The callback refers to the local loop, so it is detached before the widget is destroyed.
    live->on_closed = nullptr;
    delete live.data();
  }
  return true;
}

void CloseWindowUnit(Window& window) {
  QWidget* widget = LiveWidget(window);
  if (!widget) return;
  // Queued on the widget itself, so a request outliving the window is dropped.
  QMetaObject::invokeMethod(
      widget, [widget] { widget->close(); }, Qt::QueuedConnection);
}

void ProcessEvents() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::processEvents();
}

void RunMessageLoop() {
  // With no window loaded, no closing window would ever end the loop.
  if (!QCoreApplication::instance() || LoadedWindowCount() == 0) return;
  QEventLoop loop;
  AddLoopEndingWithLastWindow(&loop);
  loop.exec();
  RemoveLoopEndingWithLastWindow(&loop);
}

}  // namespace rt
