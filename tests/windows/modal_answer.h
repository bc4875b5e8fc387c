#pragma once
// Answering modal boxes and dialogs from inside their own event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace test_windows {

/// Calls `answer` with the active modal widget as soon as one of type T is
/// up (polled from the event loop), once. The caller's modal call then runs
/// its own loop, in which the answer comes.
template <typename T>
void AnswerNextModal(std::function<void(T*)> answer) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

/// Runs `action` once the current modal call's loop is running.
inline void Later(std::function<void()> action) { QTimer::singleShot(0, qApp, action); }

}  // namespace test_windows
