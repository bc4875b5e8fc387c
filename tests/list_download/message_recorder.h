#pragma once
// The message boxes that come up during a run, recorded and answered from a
// timer inside their own event loop.

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace test_list_download {

/// One box as it was shown.
struct ShownMessage {
  QString text;
  QString caption;
  bool has_cancel = false;
  /// The box's owner window, or nullptr.
  const QWidget* owner = nullptr;
};

enum class Answer { kOk, kCancel };

/// While it lives, every message box is recorded and answered as `answer`
/// says (OK when it is not given). `answer` may act on the windows first.
class MessageRecorder {
 public:
  using Answerer = std::function<Answer(const ShownMessage&)>;
  explicit MessageRecorder(Answerer answer = {});
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<ShownMessage>& Messages() const { return messages_; }
  /// The texts alone, in order.
  std::vector<QString> Texts() const;

 private:
  void Poll();

  Answerer answer_;
  QTimer timer_;
  std::vector<ShownMessage> messages_;
};

}  // namespace test_list_download
