#pragma once
// The start button's captions as the run sets them, each with the enabled
// state it had at that moment. Seen at once, however quickly the next one
// follows: a caption change asks the button's parent to lay its children
// out again (which the recorder's empty layout on that parent hears
// synchronously), and an enabled change is sent to the button at once.

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>
#include <ostream>
#include <vector>

namespace test_list_download {

/// One state of the button.
struct ButtonState {
  QString caption;
  bool enabled = true;
  friend bool operator==(const ButtonState&, const ButtonState&) = default;
  /// For test failures: the caption and "on" or "off".
  friend void PrintTo(const ButtonState& state, std::ostream* out) {
    *out << '"' << state.caption.toStdString() << (state.enabled ? "\" on" : "\" off");
  }
};

/// A layout that manages no widget and calls `changed` whenever a child of
/// its widget says that its size hint may have changed.
class ChildChangeWatch final : public QLayout {
 public:
  ChildChangeWatch(QWidget* widget, std::function<void()> changed);
  void addItem(QLayoutItem*) override {}
  QLayoutItem* itemAt(int) const override { return nullptr; }
  QLayoutItem* takeAt(int) override { return nullptr; }
  int count() const override { return 0; }
  QSize sizeHint() const override { return {}; }
  void invalidate() override;

 private:
  std::function<void()> changed_;
};

/// Records every change of the button's caption or enabled state while it
/// lives.
class ButtonRecorder final : public QObject {
 public:
  explicit ButtonRecorder(QPushButton* button);
  ~ButtonRecorder() override;

  /// The states in the order they came, each different from the one before.
  const std::vector<ButtonState>& States() const { return states_; }
  /// The captions alone, in order, each different from the one before.
  std::vector<QString> Captions() const;

  /// Called with every new state as it is recorded, when set.
  std::function<void(const ButtonState&)> on_state;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Record();

  QPointer<QPushButton> button_;
  QPointer<ChildChangeWatch> watch_;
  ButtonState last_;
  std::vector<ButtonState> states_;
};

}  // namespace test_list_download
