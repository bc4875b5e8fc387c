// The yardstick: a bare Qt Widgets window, shown as soon as the application
// object exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(604, 216);
  window.show();
  return application.exec();
}
