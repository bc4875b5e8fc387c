/*
 * Answers user32 calls with Qt: screen sizes come from the primary screen, and a window's extended
 * style is kept as a dynamic property of its widget. SetWindowLongA stores the whole value there,
 * but only the choice between tool and normal window reaches the widget's flags.
 */
#include "runtime/kernel/user32.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace rt {
namespace {

constexpr char kExtendedStyleProperty[] = "rt_extended_style";

// Until a style is stored it is derived from the window's flags: a tool window kept on top gives
// 0x80 | 0x08 = 0x88.
std::int32_t ExtendedStyleOf(const QWidget& widget) {
  const QVariant stored = widget.property(kExtendedStyleProperty);
  if (stored.isValid()) return stored.toInt();
  std::int32_t style = 0;
  if (widget.windowType() == Qt::Tool) style |= WS_EX_TOOLWINDOW;
  if (widget.windowFlags() & Qt::WindowStaysOnTopHint) style |= WS_EX_TOPMOST;
  return style;
}

QWidget* WindowOfHandle(std::intptr_t handle) {
  if (handle == 0) return nullptr;
  QWidget* widget = QWidget::find(static_cast<WId>(handle));
  // A child widget can have a native handle too, so a match must also be a top-level window.
  if (!widget || !widget->isWindow()) return nullptr;
  return widget;
}

}  // namespace

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  if (!QGuiApplication::instance()) return 0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  const QSize size = screen->geometry().size();
  return index == SM_CXSCREEN ? size.width() : size.height();
}

std::int32_t SetWindowLongA(std::intptr_t window, int index, std::int32_t value) {
  if (index != GWL_EXSTYLE) return 0;
  QWidget* widget = WindowOfHandle(window);
  if (!widget) return 0;
  const std::int32_t previous = ExtendedStyleOf(*widget);
  widget->setProperty(kExtendedStyleProperty, value);
  // WS_EX_APPWINDOW wins when both bits are set: 0x00040080 gives Qt::Window, 0x00000080 alone
  // Qt::Tool.
  const Qt::WindowType type =
      (value & WS_EX_TOOLWINDOW) && !(value & WS_EX_APPWINDOW) ? Qt::Tool : Qt::Window;
  if (widget->windowType() == type) return previous;
  // Changing the type re-creates the native window, which hides a shown one.
  const bool shown = widget->isVisible();
  // Only the type bits are replaced, so hints such as staying on top carry over.
  widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | type);
  if (shown) widget->show();
  return previous;
}

}  // namespace rt
