// The shell library's desktop folder and folder dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "runtime/kernel/codec.h"
#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"
#include "runtime/shell/shell.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temporary_folder.h"
#include "tests/windows/modal_answer.h"

namespace {

// Checks the lookup of special folders and the folder dialog by the text each hands back.
// BrowseForFolder blocks until its dialog ends, so a dialog test first arranges the answer through
// AnswerNextModal and only then makes the call. The arranged lambda runs inside the dialog's own
// loop, where it notes what the dialog looks like and accepts or rejects it. The notes land in
// locals of the test, which are compared once the call has returned.
TEST(SpecialFolderTest, DesktopFollowsTheUserDirsAndEndsInTheSeparator) {
  test_support::PrivateDesktop desktop;
  EXPECT_EQ(rt::TextToUtf8(rt::GetSpecialFolderPath(rt::kDesktopFolder)), desktop.Desktop() + "/");
}

TEST(SpecialFolderTest, UnknownFolderCodeGivesTheEmptyText) {
  EXPECT_TRUE(rt::GetSpecialFolderPath(0).empty());
  EXPECT_TRUE(rt::GetSpecialFolderPath(5).empty());
}

// Chooses `folder` (empty: cancels) in the next folder dialog and records it.
struct DialogSeen {
  QString title;
  // These start out as the opposite of what the test expects, so an answer that never ran cannot
  // pass for a correct dialog.
  bool dirs_only = false;
  bool native = true;
  Qt::WindowModality modality = Qt::NonModal;
};

// The lambda runs after this function has returned: it keeps its own copy of `folder` but only a
// reference to `seen`, which must outlive the dialog call.
void AnswerFolderDialog(const QString& folder, DialogSeen& seen) {
  test_windows::AnswerNextModal<QFileDialog>([folder, &seen](QFileDialog* dialog) {
    seen.title = dialog->windowTitle();
    seen.dirs_only = dialog->testOption(QFileDialog::ShowDirsOnly);
    seen.native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
    seen.modality = dialog->windowModality();
    if (folder.isEmpty()) return dialog->reject();
    dialog->setDirectory(folder);
    // accept() is protected in QFileDialog but public and virtual in QDialog, so the call goes
    // through the base.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the choice
  });
}

TEST(FolderDialogTest, ChosenFolderComesBackWithoutTrailingSeparator) {
  test_support::TemporaryFolder temporary;
  const std::string chosen = temporary.path() + "/保存 目录";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chosen)));
  DialogSeen seen;
  AnswerFolderDialog(QString::fromStdString(chosen + "/"), seen);
  EXPECT_EQ(rt::TextToUtf8(rt::BrowseForFolder("请选择保存目录"_t)), chosen);
  EXPECT_EQ(seen.title, QStringLiteral("请选择保存目录"));
  EXPECT_TRUE(seen.dirs_only);
  EXPECT_FALSE(seen.native);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

// With its only "/" removed, the root would become the empty text, which already stands for a
// cancelled dialog.
TEST(FolderDialogTest, RootFolderKeepsItsSeparator) {
  DialogSeen seen;
  AnswerFolderDialog(QStringLiteral("/"), seen);
  EXPECT_EQ(rt::BrowseForFolder("选择"_t), "/"_t);
}

TEST(FolderDialogTest, CancelGivesTheEmptyText) {
  DialogSeen seen;
  AnswerFolderDialog(QString(), seen);
  EXPECT_TRUE(rt::BrowseForFolder("选择"_t).empty());
}

TEST(FolderDialogTest, DialogIsOwnedByTheActiveWindow) {
  rt::Window owner({.caption = "主"_t, .geometry = {0, 0, 300, 200}, .name = "Owner"});
  ASSERT_TRUE(rt::LoadWindow(owner, nullptr, rt::LoadMode::kModeless));
  QWidget* owner_widget = rt::LiveWidget(owner);
  QApplication::setActiveWindow(owner_widget);
  QWidget* parent = nullptr;
  test_windows::AnswerNextModal<QFileDialog>([&parent](QFileDialog* dialog) {
    parent = dialog->parentWidget();
    dialog->reject();
  });
  rt::BrowseForFolder("选择"_t);
  EXPECT_EQ(parent, owner_widget);
  // The close is only posted, so the loop has to run for it to be handled before `owner` goes out
  // of scope.
  rt::CloseWindowUnit(owner);
  rt::RunMessageLoop();
}

}  // namespace
