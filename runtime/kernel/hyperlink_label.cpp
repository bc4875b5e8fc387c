/*
 * Shows a text link by changing the label's text colour on enter, leave and click. A click takes
 * two events in order: a left press sets pressed_, and the next left release clears it and runs
 * on_click if the pointer is still inside the label.
 */
#include "runtime/kernel/hyperlink_label.h"

#include <QMouseEvent>

namespace rt {

HyperlinkLabel::HyperlinkLabel(QWidget* parent, QColor normal, QColor hover)
    : QLabel(parent), normal_(normal), hover_(hover) {
  setCursor(Qt::PointingHandCursor);
  ShowColour(normal_);
}

void HyperlinkLabel::ShowColour(const QColor& colour) {
  // Changes a copy of the current palette, so roles other than the text colour keep their values.
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, colour);
  setPalette(palette);
}

void HyperlinkLabel::enterEvent(QEnterEvent* event) {
  ShowColour(hover_);
  QLabel::enterEvent(event);
}

void HyperlinkLabel::leaveEvent(QEvent* event) {
  ShowColour(normal_);
  QLabel::leaveEvent(event);
}

void HyperlinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
  pressed_ = true;
  event->accept();
}

void HyperlinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QLabel::mouseReleaseEvent(event);
  pressed_ = false;
  event->accept();
  // A press dragged off the link and released elsewhere is no click.
  if (!rect().contains(event->position().toPoint())) return;
  // Reset before the handler runs, so the link already looks normal while the handler works.
  ShowColour(normal_);
  if (!on_click) return;
  // The handler may replace on_click while it runs.
  const std::function<void()> handler = on_click;
  handler();
}

}  // namespace rt
