#pragma once
// The live top-level widget of a loaded Window, which owns the kernel's
// records of its units and undoes the attachment when it closes.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/kernel/live_unit.h"
#include "runtime/kernel/windows.h"

class QEventLoop;

namespace rt {

/// A loaded window. Created hidden with the design's caption, flags and
/// nominal geometry, attached to `window`; `owner` (may be nullptr) becomes
/// its Qt parent. Closing it detaches the window and its units and deletes
/// it later; destroying it detaches them too.
class LiveWindow final : public QWidget {
 public:
  LiveWindow(Window& window, QWidget* owner);
  ~LiveWindow() override;

  /// Records `widget` as the live control of `unit` and attaches it.
  void AddUnit(Unit& unit, QWidget* widget);

  /// Runs once, when the window has closed (or is destroyed unclosed).
  std::function<void()> on_closed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Detach();

  Window* window_;
  LiveUnit self_;
  std::vector<std::unique_ptr<LiveUnit>> units_;
  bool detached_ = false;
};

/// Number of windows loaded now.
int LoadedWindowCount();

/// While registered, `loop` quits as soon as no window is loaded.
void AddLoopEndingWithLastWindow(QEventLoop* loop);
void RemoveLoopEndingWithLastWindow(QEventLoop* loop);

}  // namespace rt
