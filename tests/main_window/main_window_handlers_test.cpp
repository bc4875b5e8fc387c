// The main window's handlers, driven through its Qt widgets: the mode radio
// buttons, the folder dialog and the site link.
#include <sys/stat.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QtTest/QTest>
#include <fstream>

#include "tests/main_window/main_window_fixture.h"
#include "tests/windows/modal_answer.h"

namespace test_main_window {
namespace {

const QString kSingleLabel = QStringLiteral("宝贝地址:");
const QString kListLabel = QStringLiteral("列表地址:");
const QString kListHint = QStringLiteral("请输入1688阿里巴巴平台的宝贝分类链接");

class HandlersTest : public MainWindowTest {
 protected:
  QString Label() { return Find<QLabel>("标签1")->text(); }
  QLineEdit* Address() { return Find<QLineEdit>("编辑框_宝贝地址"); }
  QLineEdit* SaveFolder() { return Find<QLineEdit>("编辑框_保存位置"); }
  // The click goes to the centre of the named widget as mouse events, so the handler is reached
  // the way a user reaches it.
  void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
  // Types over the box's text as an input method commits Chinese text.
  void Type(QLineEdit* box, const QString& text) {
    // Selects all first, so the committed text replaces the old content instead of going in at the
    // cursor.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(box, &typed);
    ASSERT_EQ(box->text(), text);
  }
};

TEST_F(HandlersTest, ListModeReplacesTheTypedAddressAndSingleModeOnlyTheLabel) {
  Type(Address(), QStringLiteral("https://detail.example/offer/1.html"));
  Click("单选框_列表下载");
  EXPECT_EQ(Label(), kListLabel);
  EXPECT_EQ(Address()->text(), kListHint);
  EXPECT_TRUE(Find<QRadioButton>("单选框_列表下载")->isChecked());
  // The two buttons exclude each other; this one is read through the window's own unit, the other
  // through Qt.
  EXPECT_FALSE(window().单选框_单款下载.IsChecked());

  Click("单选框_单款下载");
  EXPECT_EQ(Label(), kSingleLabel);
  EXPECT_EQ(Address()->text(), kListHint) << "the listing hint stays";
  EXPECT_TRUE(window().单选框_单款下载.IsChecked());
}

TEST_F(HandlersTest, ListModeClickedAgainSetsTheHintAgain) {
  Click("单选框_列表下载");
  Type(Address(), QStringLiteral("https://shop.example/list"));
  // The button is already checked, so its state does not change; the hint can come back only if
  // the handler answers the click itself.
  Click("单选框_列表下载");
  EXPECT_EQ(Address()->text(), kListHint);
  EXPECT_EQ(Label(), kListLabel);
}

TEST_F(HandlersTest, ChosenFolderIsJoinedWithTheFolderNameByOneSeparator) {
  test_support::TemporaryFolder temporary;
  const QString chosen = QString::fromStdString(temporary.path() + "/工作");
  ASSERT_TRUE(QDir().mkpath(chosen));
  QString title;
  // The answer is set up before the click, because the click opens the modal dialog and comes back
  // only when that has closed.
  test_windows::AnswerNextModal<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    dialog->setDirectory(chosen);
    // QFileDialog declares accept() protected while QDialog has it public; the call is virtual and
    // still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();
  });
  Click("按钮_浏览");
  EXPECT_EQ(title, QStringLiteral("请选择保存目录"));
  EXPECT_EQ(SaveFolder()->text(), chosen + QStringLiteral("/宝贝下载"));
}

TEST_F(HandlersTest, RootFolderGivesASingleSeparatorBeforeTheFolderName) {
  test_windows::AnswerNextModal<QFileDialog>([](QFileDialog* dialog) {
    dialog->setDirectory(QStringLiteral("/"));
    static_cast<QDialog*>(dialog)->accept();
  });
  Click("按钮_浏览");
  // The chosen folder already ends in a separator, so joining blindly would give "//宝贝下载".
  EXPECT_EQ(SaveFolder()->text(), QStringLiteral("/宝贝下载"));
}

TEST_F(HandlersTest, CancelledDialogLeavesTheBoxWithTheTypedText) {
  Type(SaveFolder(), QStringLiteral("/自己 输入的/目录"));
  test_windows::AnswerNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  Click("按钮_浏览");
  EXPECT_EQ(SaveFolder()->text(), QStringLiteral("/自己 输入的/目录"));
}

TEST_F(HandlersTest, SiteLinkOpensTheMakersAddressThroughXdgOpen) {
  // A stand-in xdg-open first on PATH records the one argument it is given.
  test_support::TemporaryFolder bin;
  const std::string opener = bin.path() + "/xdg-open";
  const std::string record = bin.path() + "/opened";
  // The script writes its record under a .part name and renames it, so the wait below cannot find
  // it half written. The stream is a temporary, closed at the end of this statement, before the
  // script is run.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record
                        << ".part' && mv '" << record << ".part' '" << record << "'\n";
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.path() + ":" + saved_path).c_str(), 1);

  QTest::mouseClick(Find("超级链接框1"), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  // The opener runs detached; wait for its record, within reason.
  for (int round = 0; round < 500 && !QFileInfo::exists(QString::fromStdString(record)); ++round) {
    // 500 rounds of 10 ms give up after about five seconds; the line read below is then empty and
    // its check fails.
    QThread::msleep(10);
  }
  // No assertion that could leave the test stands between the change of PATH and this restore.
  setenv("PATH", saved_path.c_str(), 1);
  std::ifstream recorded(record);
  std::string line;
  std::getline(recorded, line);
  // The argument count comes first, so an address split in two would show as "2|".
  EXPECT_EQ(line, "1|https://www.vantrelo.com/");
  EXPECT_EQ(Find<QLabel>("超级链接框1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

}  // namespace
}  // namespace test_main_window
