#pragma once
// The start button while a part of a product downloads.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// For its lifetime the main window's start button is disabled and shows
/// `caption`; at its end the button is enabled again with "开始下载",
/// whatever it showed before (a list run's progress caption included).
class PartInProgress {
 public:
  explicit PartInProgress(const Text& caption);
  ~PartInProgress();
  PartInProgress(const PartInProgress&) = delete;
  PartInProgress& operator=(const PartInProgress&) = delete;
};

}  // namespace vorpek
