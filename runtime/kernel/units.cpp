/*
 * Implements units, which can be used with or without a live widget. The getters ask the widget
 * first and fall back on the design's value. The setters act on the widget alone and leave the
 * design as it is, so they have no effect while there is none. A unit enters its window's list
 * when constructed and leaves it when destroyed.
 */
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "runtime/kernel/live_unit.h"
#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"

namespace rt {

Unit::Unit(Window& window, UnitKind kind, const char* name, UnitDesign design)
    : window_(&window), kind_(kind), name_(name), design_(std::move(design)) {
  // The window keeps this address until the destructor erases it, so the unit must stay in place
  // and the window must outlive it.
  window.units_.push_back(this);
}

Unit::Unit(Unit& group, UnitKind kind, const char* name, UnitDesign design)
    : window_(group.window_),
      parent_(&group),
      kind_(kind),
      name_(name),
      design_(std::move(design)) {
  // A unit in a group is listed in the group's window like any other; only parent_ records the
  // group.
  window_->units_.push_back(this);
}

Unit::~Unit() {
  // The control's signals call into this unit, so it must not outlive it.
  if (QWidget* widget = LiveWidget(*this)) delete widget;
  std::erase(window_->units_, this);
}

// qobject_cast gives nullptr for a widget of another class, so the first match decides which
// property holds the text. QAbstractButton covers push buttons, check boxes and radio buttons. A
// widget of none of these classes yields the design's text.
Text Unit::GetText() const {
  QWidget* widget = LiveWidget(*this);
  if (!widget) return design_.text;
  if (auto* label = qobject_cast<QLabel*>(widget)) return TextFromQString(label->text());
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return TextFromQString(edit->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return TextFromQString(button->text());
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return TextFromQString(group->title());
  return design_.text;
}

void Unit::SetText(const Text& text) {
  QWidget* widget = LiveWidget(*this);
  if (!widget) return;
  const QString value = ToQString(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->setText(value);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
    // Show the beginning of a long text, as a freshly set box does.
    edit->setCursorPosition(0);
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->setText(value);
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->setTitle(value);
}

bool Unit::IsEnabled() const {
  QWidget* widget = LiveWidget(*this);
  // Qt also reports a widget as disabled while its parent is, so a unit in a disabled group reads
  // false here.
  return widget ? widget->isEnabled() : design_.enabled;
}

void Unit::SetEnabled(bool enabled) {
  if (QWidget* widget = LiveWidget(*this)) widget->setEnabled(enabled);
}

bool Unit::IsVisible() const {
  QWidget* widget = LiveWidget(*this);
  // The unit's own property, whether or not its window is on the screen yet.
  return widget ? !widget->isHidden() : design_.visible;
}

void Unit::SetVisible(bool visible) {
  if (QWidget* widget = LiveWidget(*this)) widget->setVisible(visible);
}

Rect Unit::Geometry() const {
  QWidget* widget = LiveWidget(*this);
  if (!widget) return design_.geometry;
  const QRect geometry = widget->geometry();
  // The position is relative to the parent widget, so for a unit in a group it counts from the
  // group's corner.
  return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void Unit::SetWidth(int width) {
  // resize takes both sides, so the current height is passed back unchanged.
  if (QWidget* widget = LiveWidget(*this)) widget->resize(width, widget->height());
}

void Unit::SetHeight(int height) {
  if (QWidget* widget = LiveWidget(*this)) widget->resize(widget->width(), height);
}

bool CheckableUnit::IsChecked() const {
  // qobject_cast accepts nullptr, so a unit without a widget takes the fallback below as well.
  auto* button = qobject_cast<QAbstractButton*>(LiveWidget(*this));
  return button ? button->isChecked() : Design().checked;
}

void CheckableUnit::SetChecked(bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(LiveWidget(*this))) button->setChecked(checked);
}

}  // namespace rt
