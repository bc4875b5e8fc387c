#include "runtime/kernel/window_system.h"

#include <QApplication>
#include <QFont>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/kernel/package.h"

namespace rt {
namespace {

bool HasValue(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt aborts the process when it finds no display; say so and let the caller
// end in order instead.
bool DisplayNamed() {
  if (HasValue("QT_QPA_PLATFORM")) return true;
  return HasValue("DISPLAY") || HasValue("WAYLAND_DISPLAY");
}

// QApplication keeps references to argc and argv for its whole life.
int stored_argc = 0;
std::vector<std::string> stored_arguments;
std::vector<char*> stored_argv;

void StoreArguments(int argc, char** argv) {
  for (int index = 0; index < argc && argv && argv[index]; ++index) {
    stored_arguments.emplace_back(argv[index]);
  }
  if (stored_arguments.empty()) stored_arguments.emplace_back("vantrelo");
  for (std::string& argument : stored_arguments) stored_argv.push_back(argument.data());
  stored_argv.push_back(nullptr);
  stored_argc = static_cast<int>(stored_arguments.size());
}

// The windows' fixed pixel layout is made for the system's ordinary GUI font,
// a sans of 9 points; a desktop theme's larger font would not fit it.
QFont GuiFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  return font;
}

QtMessageHandler earlier_message_handler = nullptr;

// A display that is named but cannot be reached makes Qt's start fatal, and Qt
// would abort the process right after this handler; it ends in order instead.
void EndOnFatalStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (earlier_message_handler) earlier_message_handler(type, context, message);
    return;
  }
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "vantrelo: the window system cannot start (DISPLAY=%s): %s\n",
               display ? display : "", message.toLocal8Bit().constData());
  EndProcess(-1);
}

}  // namespace

bool StartWindowSystem(int argc, char** argv) {
  if (QCoreApplication::instance()) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    std::fputs("vantrelo: the process has an application object without windows\n", stderr);
    return false;
  }
  if (!DisplayNamed()) {
    std::fputs(
        "vantrelo: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set)\n",
        stderr);
    return false;
  }
  StoreArguments(argc, argv);
  // Lives until the process ends: the launcher ends it with exit(), and
  // destroying Qt's application object during exit would race the libraries'
  // own teardown.
  earlier_message_handler = qInstallMessageHandler(EndOnFatalStart);
  auto* application = new QApplication(stored_argc, stored_argv.data());
  qInstallMessageHandler(earlier_message_handler);
  application->setFont(GuiFont());
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return true;
}

}  // namespace rt
