/*
 * Converts between Text and QString by way of UTF-8, and finds the widget behind a window or unit
 * through its live state, giving nullptr when there is no live state.
 */
#include "runtime/kernel/qt_bridge.h"

#include "runtime/kernel/codec.h"
#include "runtime/kernel/live_unit.h"

namespace rt {

QString ToQString(const Text& text) {
  const std::string utf8 = TextToUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Text TextFromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return TextFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QWidget* LiveWidget(const Window& window) {
  return window.Live() ? window.Live()->widget.data() : nullptr;
}

QWidget* LiveWidget(const Unit& unit) { return unit.Live() ? unit.Live()->widget.data() : nullptr; }

}  // namespace rt
