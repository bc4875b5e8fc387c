#pragma once
// The run-time libraries' bridge to the kernel's Qt side: text conversion
// between system Text and QString, the live widgets of loaded windows and
// units, and the hook through which the browser kit creates its control.
// For the run-time libraries only; packages never include it.

#include <QString>
#include <QWidget>

#include "runtime/kernel/text.h"
#include "runtime/kernel/windows.h"

namespace rt {

/// The QString of system Text (through the GB18030 codec; undecodable bytes
/// become U+FFFD).
QString ToQString(const Text& text);

/// System Text of a QString (through the GB18030 codec, so nothing is lost;
/// the text ends at a U+0000).
Text TextFromQString(const QString& text);

/// The live top-level widget of a loaded window, or nullptr when it is not
/// loaded.
QWidget* LiveWidget(const Window& window);

/// The live control of a unit of a loaded window, or nullptr when its window
/// is not loaded.
QWidget* LiveWidget(const Unit& unit);

/// Creates the live control of `unit` as a child of `parent` and returns it
/// (nullptr: the kernel puts a plain placeholder widget there). The kernel
/// then names it and applies the design's geometry, enabled and visible
/// states.
using UnitWidgetFactory = QWidget* (*)(Unit& unit, QWidget* parent);

/// Registers the factory for units of `kind`, replacing an earlier one. Only
/// UnitKind::kWebBrowser takes a factory; the kernel creates the other kinds
/// itself and ignores a registration for them.
void RegisterUnitWidgetFactory(UnitKind kind, UnitWidgetFactory factory);

}  // namespace rt
