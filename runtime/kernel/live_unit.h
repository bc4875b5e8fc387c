#pragma once
// The kernel's record of a created control or window (windows.h keeps only a
// pointer to it).

#include <QPointer>
#include <QWidget>

namespace rt {

struct LiveUnit {
  /// The control; becomes null when Qt destroys it.
  QPointer<QWidget> widget;
};

}  // namespace rt
