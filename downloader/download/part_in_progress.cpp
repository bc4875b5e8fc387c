/*
 * Ties the start button's busy state to an object's scope, so that each way out of a part, an
 * early return included, enables the button again.
 */
#include "downloader/download/part_in_progress.h"

#include "downloader/window/main_window.h"

namespace vorpek {

PartInProgress::PartInProgress(const Text& caption) {
  rt::Button& button = TheMainWindow().按钮_开始下载;
  button.SetEnabled(false);
  button.SetText(caption);
}

PartInProgress::~PartInProgress() {
  rt::Button& button = TheMainWindow().按钮_开始下载;
  button.SetEnabled(true);
  button.SetText("开始下载"_t);
}

}  // namespace vorpek
