// The main window as it first shows: every unit's text, geometry and state,
// read from the live Qt widgets.
#include <QAbstractButton>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "runtime/kernel/user32.h"
#include "tests/main_window/main_window_fixture.h"

namespace test_main_window {
namespace {

struct UnitRow {
  const char* name;
  const char* parent;  // nullptr: the window itself
  // Relative to the parent, as QWidget::geometry() gives it: 标签5 at (11, 10) inside 分组框1 at (296,
  // -2) lies at (307, 8) in the window.
  QRect geometry;
  const char* text;
  // Compared just for checkable buttons; in the other rows false has no effect.
  bool checked;
};

// The save folder box has no row, because its text depends on the desktop folder. A new unit needs
// a row here, or the count after the loop fails.
const UnitRow kUnits[] = {
    {"单选框_单款下载", nullptr, {11, 9, 93, 23}, "单款宝贝下载", true},
    {"单选框_列表下载", nullptr, {136, 9, 136, 23}, "下载宝贝列表", false},
    {"分组框1", nullptr, {296, -2, 294, 39}, "", false},
    {"标签5", "分组框1", {11, 10, 24, 24}, "从第", false},
    {"编辑框_起始页", "分组框1", {39, 10, 40, 24}, "1", false},
    {"标签6", "分组框1", {83, 10, 141, 24}, "页开始下载", false},
    {"超级链接框1", "分组框1", {232, 15, 56, 16}, "访问官网", false},
    {"标签1", nullptr, {10, 42, 56, 16}, "宝贝地址:", false},
    {"编辑框_宝贝地址", nullptr, {62, 39, 528, 24}, "请输入1688阿里巴巴平台的宝贝地址链接", false},
    {"标签2", nullptr, {9, 76, 56, 16}, "保存位置:", false},
    {"按钮_浏览", nullptr, {534, 71, 56, 24}, "选择", false},
    {"标签3", nullptr, {8, 109, 119, 24}, "选择需要下载的数据:", false},
    {"选择框_主图图片", nullptr, {128, 111, 76, 24}, "主图图片", true},
    {"选择框_颜色图", nullptr, {216, 111, 64, 24}, "颜色图", true},
    {"选择框_详情图", nullptr, {294, 111, 58, 24}, "描述图", true},
    {"选择框_描述源码", nullptr, {376, 111, 72, 24}, "描述源码", true},
    {"选择框_创建快捷方式", nullptr, {462, 115, 128, 16}, "创建原宝贝快捷方式", true},
    {"按钮_开始下载", nullptr, {360, 143, 227, 38}, "开始下载", false},
    {"标签4",
     nullptr,
     {8, 150, 328, 26},
     " 注：本工具专为阿里巴巴平台打造,其他平台不保证可用性",
     false},
};

// Tries one kind after another; QAbstractButton covers radio buttons, check boxes and push buttons
// at once. The fallback is not empty, so an unexpected kind of widget cannot pass for the group
// box, whose expected text is empty.
QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return QStringLiteral("<no text>");
}

TEST_F(MainWindowTest, EveryUnitShowsItsDesignedTextPlaceAndState) {
  for (const UnitRow& row : kUnits) {
    SCOPED_TRACE(row.name);
    QWidget* widget = Find(row.name);
    ASSERT_NE(widget, nullptr);
    QWidget* expected_parent = row.parent ? Find(row.parent) : Top();
    EXPECT_EQ(widget->parentWidget(), expected_parent);
    EXPECT_EQ(widget->geometry(), row.geometry);
    EXPECT_EQ(TextOf(widget), QString::fromUtf8(row.text));
    EXPECT_TRUE(widget->isEnabled());
    // isVisible() also needs the ancestors to be shown, so this fails for a window that was built
    // but not opened.
    EXPECT_TRUE(widget->isVisible());
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
      EXPECT_EQ(button->isChecked(), row.checked);
    }
  }
  EXPECT_EQ(window().Units().size(), std::size(kUnits) + 1) << "the save folder box besides";
}

TEST_F(MainWindowTest, SaveFolderBoxShowsTheDesktopOneSeparatorAndTheFolderName) {
  auto* box = Find<QLineEdit>("编辑框_保存位置");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(62, 72, 472, 24));
  EXPECT_EQ(box->text(), QString::fromStdString(desktop_.Desktop() + "/宝贝下载"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(desktop_.Desktop()))) << "nothing created";
}

TEST_F(MainWindowTest, WindowIsCentredFixedMinimisableAndNamedAsDesigned) {
  EXPECT_EQ(Top()->windowTitle(), QStringLiteral("Vantrelo 3.0 (Morbeck出品)"));
  // On a 1920 by 1080 screen this gives left 658 and top 432.
  const int left = (rt::GetSystemMetrics(rt::SM_CXSCREEN) - 604) / 2;
  const int top = (rt::GetSystemMetrics(rt::SM_CYSCREEN) - 216) / 2;
  EXPECT_EQ(window().Geometry(), (rt::Rect{left, top, 604, 216}));
  // The unit's geometry is the outer rectangle, while the Qt widget has the client area: a frame
  // on each side and the caption come off 604 by 216.
  EXPECT_EQ(Top()->size(),
            QSize(604 - 2 * rt::kFrameWidth, 216 - 2 * rt::kFrameWidth - rt::kCaptionHeight));
  EXPECT_EQ(Top()->minimumSize(), Top()->maximumSize()) << "not resizable";
  EXPECT_TRUE(Top()->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Top()->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(Top()->windowFlags() & Qt::WindowStaysOnTopHint);
  // Dialog and tool types contain the Window bit too, so the whole type is compared instead of a
  // mask.
  EXPECT_EQ(Top()->windowType(), Qt::Window) << "a taskbar button of its own";
  EXPECT_EQ(Top()->parentWidget(), nullptr);
}

TEST_F(MainWindowTest, LooksOfTheTableHold) {
  auto* address = Find<QLineEdit>("编辑框_宝贝地址");
  EXPECT_EQ(address->palette().color(QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(address->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(Find<QLineEdit>("编辑框_起始页")->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  auto* note = Find<QLabel>("标签4");
  // Without this flag a label does not paint its Window colour, and the yellow checked next would
  // not be seen.
  EXPECT_TRUE(note->autoFillBackground());
  EXPECT_EQ(note->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(note->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(Find<QLabel>("标签1")->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(Find<QLabel>("超级链接框1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(Find<QGroupBox>("分组框1")->title().isEmpty());
}

TEST_F(MainWindowTest, SiteLinkTurnsBlueUnderTheMouse) {
  auto* link = Find<QLabel>("超级链接框1");
  // Sent straight to the label, so the test does not depend on where the real pointer is.
  // sendEvent returns after the handler has run, and the colour can be read at once.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 96, 192));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// Uses no fixture, since the entry opens the window itself and does not return until it is closed.
TEST(MainWindowEntryTest, EscInTheAddressBoxClosesTheWindowAndTheEntryReturns) {
  PrivateDesktop desktop;
  bool pressed = false;
  // Queued before the blocking call below, the zero timer fires inside its event loop.
  QTimer::singleShot(0, [&pressed] {
    auto* address = rt::LiveWidget(vorpek::TheMainWindow())
                        ->findChild<QLineEdit*>(QStringLiteral("编辑框_宝贝地址"));
    ASSERT_NE(address, nullptr);
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Escape);
    pressed = true;
    if (!vorpek::TheMainWindow().IsLoaded()) return;
    // After recording the failure the window is closed by hand, because the entry would otherwise
    // keep waiting and hang the test.
    ADD_FAILURE() << "Esc left the window open";
    rt::CloseWindowUnit(vorpek::TheMainWindow());
  });
  vorpek::RunMainWindow();
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(vorpek::TheMainWindow().IsLoaded());
  // The loop has ended, so objects handed to deleteLater() are still waiting; nullptr asks for
  // those of every receiver.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace test_main_window
