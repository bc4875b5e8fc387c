/*
 * A 5 ms timer looks for a visible modal message box, records it and clicks the button that the
 * answerer chooses. The timer fires inside the box's own event loop, so the call that opened the
 * box returns without a user.
 */
#include "tests/list_download/message_recorder.h"

#include <QApplication>
#include <QPushButton>

namespace test_list_download {

MessageRecorder::MessageRecorder(Answerer answer) : answer_(std::move(answer)) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

std::vector<QString> MessageRecorder::Texts() const {
  std::vector<QString> texts;
  for (const ShownMessage& message : messages_) texts.push_back(message.text);
  return texts;
}

void MessageRecorder::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  ShownMessage shown{box->text(), box->windowTitle(),
                     box->findChild<QPushButton*>(QStringLiteral("cancel")) != nullptr,
                     box->parentWidget()};
  messages_.push_back(shown);
  const Answer answer = answer_ ? answer_(shown) : Answer::kOk;
  const char* name = answer == Answer::kOk ? "ok" : "cancel";
  if (auto* button = box->findChild<QPushButton*>(QString::fromLatin1(name))) {
    button->click();
    return;
  }
  // Without a button of that object name the box is still closed, or the run would hang.
  box->reject();
}

}  // namespace test_list_download
