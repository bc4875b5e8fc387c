/*
 * Notes a button's caption and enabled state as soon as either changes, so short-lived states are
 * not missed. Caption changes arrive through a layout placed on the button's parent, enabled
 * changes through an event filter, and both end in Record, which stores a state only if it differs
 * from the last.
 */
#include "tests/list_download/button_recorder.h"

#include <QEvent>

namespace test_list_download {

ChildChangeWatch::ChildChangeWatch(QWidget* widget, std::function<void()> changed)
    : QLayout(widget), changed_(std::move(changed)) {
  // It must never size the window it watches.
  setSizeConstraint(QLayout::SetNoConstraint);
}

void ChildChangeWatch::invalidate() {
  QLayout::invalidate();
  if (changed_) changed_();
}

ButtonRecorder::ButtonRecorder(QPushButton* button)
    : button_(button), last_{button->text(), button->isEnabled()} {
  // The units lie at fixed positions: their parent has no layout of its own.
  if (!button->parentWidget()->layout()) {
    watch_ = new ChildChangeWatch(button->parentWidget(), [this] { Record(); });
  }
  button->installEventFilter(this);
}

ButtonRecorder::~ButtonRecorder() {
  if (button_) button_->removeEventFilter(this);
  // The parent widget owns the layout and may already have deleted it; the QPointer is then null
  // and the delete does nothing.
  delete watch_.data();
}

std::vector<QString> ButtonRecorder::Captions() const {
  std::vector<QString> captions;
  for (const ButtonState& state : states_) {
    if (captions.empty() || captions.back() != state.caption) captions.push_back(state.caption);
  }
  return captions;
}

bool ButtonRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_ && event->type() == QEvent::EnabledChange) Record();
  return false;
}

void ButtonRecorder::Record() {
  if (!button_) return;
  const ButtonState now{button_->text(), button_->isEnabled()};
  if (now == last_) return;
  // Updated before on_state runs, so a change made inside the callback is compared with this
  // state.
  last_ = now;
  states_.push_back(now);
  if (on_state) on_state(now);
}

}  // namespace test_list_download
