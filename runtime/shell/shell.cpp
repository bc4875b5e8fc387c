#include "runtime/shell/shell.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "runtime/kernel/files.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {

Text GetSpecialFolderPath(int folder) {
  if (folder != kDesktopFolder) return {};
  // Follows xdg-user-dirs, so the desktop may be "桌面" or any other name.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty()) return {};
  Text path = TextFromQString(desktop);
  if (path.view().back() != kPathSeparator) path += PathSeparatorText();
  return path;
}

Text BrowseForFolder(const Text& title, bool show_files) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
  QFileDialog dialog(QApplication::activeWindow(), ToQString(title), QDir::homePath());
  dialog.setObjectName(QStringLiteral("BrowseForFolder"));
  // Qt's own dialog looks the same everywhere and answers to the program's
  // modality, which a desktop portal's does not.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, !show_files);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  const QFileInfo folder(chosen.first());
  if (!folder.isDir()) return {};
  // cleanPath drops a trailing "/" but keeps the root's.
  return TextFromQString(QDir::cleanPath(folder.absoluteFilePath()));
}

}  // namespace rt
