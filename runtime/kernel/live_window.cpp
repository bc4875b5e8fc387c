/*
 * Ties a Window and its units to a real Qt widget for as long as that widget is loaded. The
 * constructor attaches the records and raises a process-wide count; Detach, reached from closing
 * or from destruction, undoes both once. When the count falls to zero the registered event loops
 * are told to quit, and only then does on_closed run.
 */
#include "runtime/kernel/live_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <algorithm>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/user32.h"

namespace rt {
namespace {

int loaded_windows = 0;
std::vector<QEventLoop*> loops_ending_with_last_window;

// CustomizeWindowHint switches off Qt's default decorations, so the minimise and maximise buttons
// appear only when the design asks for them.
Qt::WindowFlags FlagsOf(const WindowDesign& design) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (design.minimise_button) flags |= Qt::WindowMinimizeButtonHint;
  if (design.maximise_button) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The outer placement of the design, centred on the primary screen when asked.
Rect OuterPlacement(const WindowDesign& design) {
  Rect outer = design.geometry;
  if (!design.centred) return outer;
  // For example, a 400 wide window on a 1920 wide screen gets left = 760; a window wider than the
  // screen gets a negative left.
  outer.left = (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2;
  outer.top = (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2;
  return outer;
}

}  // namespace

LiveWindow::LiveWindow(Window& window, QWidget* owner)
    : QWidget(owner, FlagsOf(window.Design())), window_(&window) {
  const WindowDesign& design = window.Design();
  setObjectName(QString::fromUtf8(design.name));
  setWindowTitle(ToQString(design.caption));
  const Rect outer = OuterPlacement(design);
  // setGeometry takes the area inside the frame, while the design gives the outer size, so the
  // nominal frame and caption are taken off, never going below zero.
  const int client_width = std::max(0, outer.width - 2 * kFrameWidth);
  const int client_height = std::max(0, outer.height - 2 * kFrameWidth - kCaptionHeight);
  setGeometry(outer.left + kFrameWidth, outer.top + kFrameWidth + kCaptionHeight, client_width,
              client_height);
  // A window that can be maximised must be free to change its size.
  if (!design.resizable && !design.maximise_button) setFixedSize(client_width, client_height);
  self_.widget = this;
  window.AttachLive(&self_);
  ++loaded_windows;
}

// Covers a window destroyed without being closed, while self_ and units_ still exist for the units
// to be released from.
LiveWindow::~LiveWindow() { Detach(); }

void LiveWindow::AddUnit(Unit& unit, QWidget* widget) {
  // Each record has its own allocation, so the pointer given to the unit stays valid when units_
  // grows.
  auto live = std::make_unique<LiveUnit>();
  live->widget = widget;
  unit.AttachLive(live.get());
  units_.push_back(std::move(live));
}

void LiveWindow::Detach() {
  if (detached_) return;
  detached_ = true;
  for (Unit* unit : window_->Units()) {
    // A unit whose record belongs to another live window is left attached there.
    const bool ours = std::any_of(units_.begin(), units_.end(),
                                  [unit](const auto& live) { return live.get() == unit->Live(); });
    if (ours) unit->AttachLive(nullptr);
  }
  window_->AttachLive(nullptr);
  --loaded_windows;
  if (loaded_windows == 0) {
    for (QEventLoop* loop : loops_ending_with_last_window) loop->quit();
  }
  if (!on_closed) return;
  // Moved out and cleared first, so the callback cannot run a second time and may set on_closed
  // itself.
  const std::function<void()> closed = std::move(on_closed);
  on_closed = nullptr;
  closed();
}

void LiveWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  Detach();
  // Deletion waits for the event loop because Qt is still working in this widget; the destructor's
  // Detach then returns at once.
  deleteLater();
}

void LiveWindow::keyPressEvent(QKeyEvent* event) {
  // Keys the focused control does not use reach the window: Esc among them.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      window_->Design().close_on_escape) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void LiveWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (detached_ || !window_->on_resized) return;
  // A copy, so the handler may replace on_resized while it runs.
  const std::function<void()> handler = window_->on_resized;
  handler();
}

int LoadedWindowCount() { return loaded_windows; }

// The loop is not owned and must be removed before it is destroyed. Adding it while no window is
// loaded does not quit it; that happens when the count next falls to zero.
void AddLoopEndingWithLastWindow(QEventLoop* loop) {
  loops_ending_with_last_window.push_back(loop);
}

void RemoveLoopEndingWithLastWindow(QEventLoop* loop) {
  std::erase(loops_ending_with_last_window, loop);
}

}  // namespace rt
