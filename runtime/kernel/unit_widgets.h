#pragma once
// Creation of the live control of a unit from its design.

#include <QWidget>

#include "runtime/kernel/windows.h"

namespace rt {

/// Creates the control of `unit` under `parent` with the design's text,
/// states, geometry and colours, named by the unit's name; its events call
/// the unit's handlers. Never nullptr.
QWidget* CreateUnitWidget(Unit& unit, QWidget* parent);

}  // namespace rt
