#pragma once
// The live control of a hyperlink box: a one-line text that takes its hover
// colour while the mouse is over it and runs its click handler when clicked.

#include <QColor>
#include <QLabel>
#include <functional>

namespace rt {

/// A label acting as a link. Back to its normal colour when the mouse leaves
/// and right after a click, even while the mouse stays over it.
class HyperlinkLabel : public QLabel {
 public:
  HyperlinkLabel(QWidget* parent, QColor normal, QColor hover);

  /// Runs on a left-button click released over the label.
  std::function<void()> on_click;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowColour(const QColor& colour);

  QColor normal_;
  QColor hover_;
  bool pressed_ = false;
};

}  // namespace rt
