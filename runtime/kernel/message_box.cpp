#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"

namespace rt {
namespace {

// QMessageBox turns Esc and the close button of a box with OK alone into a
// click on OK; here they answer as a closed box does.
class MessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      event->accept();
      reject();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

}  // namespace

int ShowMessage(const Text& message, MessageButtons buttons, const std::optional<Text>& caption,
                Window* owner) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 1;
  QWidget* owner_widget = owner ? LiveWidget(*owner) : nullptr;
  MessageBox box(owner_widget);
  box.setObjectName(QStringLiteral("ShowMessage"));
  box.setWindowTitle(ToQString(caption ? *caption : "信息："_t));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(message));
  box.setIcon(QMessageBox::NoIcon);
  // Modal for the whole program, with or without an owner.
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  if (buttons == MessageButtons::kOkCancel) {
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
  }
  box.setDefaultButton(ok);
  bool ok_clicked = false;
  QObject::connect(ok, &QAbstractButton::clicked, &box, [&ok_clicked] { ok_clicked = true; });
  box.exec();
  return ok_clicked ? 0 : 1;
}

}  // namespace rt
