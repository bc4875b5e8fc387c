// Designed and live properties, nominal frame geometry, centring and Esc.
#include "runtime/kernel/windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/user32.h"

namespace {

// Checks how a window's design relates to its live Qt widgets: the design answers while nothing is
// loaded, fills the widgets on loading, and applies again after closing. SampleWindow supplies the
// units, one of them nested in a group box, and PlainDesign a base design that some tests alter
// before constructing the window. Most tests load modeless, compare the rt properties with the
// widget from LiveWidget, and end in CloseAndSettle so that no live window carries over. Separate
// tests cover text conversion and destroying a window that is still loaded.
class SampleWindow : public rt::Window {
 public:
  explicit SampleWindow(rt::WindowDesign design) : rt::Window(std::move(design)) {}

  rt::Label label{*this, "标签", {.text = "名称"_t, .geometry = {5, 6, 70, 20}}};
  rt::EditBox edit{*this, "编辑框", {.text = "原文"_t, .geometry = {10, 30, 100, 24}}};
  rt::Button button{*this, "按钮", {.text = "确定"_t, .geometry = {10, 60, 80, 24}}};
  rt::GroupBox group{*this, "分组框", {.geometry = {120, 5, 150, 80}}};
  // The parent is group, so 7, 9 counts from the group box and not from the window. Members
  // initialise in declaration order, so group has to stay above this line.
  rt::EditBox grouped{group, "组内编辑框", {.text = "组内"_t, .geometry = {7, 9, 60, 22}}};
};

// The rectangle is x, y, width, height of the outer window, frame and caption included.
rt::WindowDesign PlainDesign() {
  return {.caption = "样本窗口"_t, .geometry = {40, 50, 300, 200}, .name = "Sample"};
}

// Lets the posted close and the deferred deletion run.
void CloseAndSettle(rt::Window& window) {
  rt::CloseWindowUnit(window);
  // The limit of 100 rounds lets a test go on to its end when a window refuses to close, instead
  // of hanging.
  for (int round = 0; round < 100 && window.IsLoaded(); ++round) rt::ProcessEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowTest, PropertiesReadWhileNotLoadedAreTheDesignedOnes) {
  SampleWindow window(PlainDesign());
  // Text set before loading is dropped, so the read below still gives the designed text.
  window.edit.SetText("丢弃"_t);
  EXPECT_FALSE(window.IsLoaded());
  EXPECT_EQ(window.edit.GetText(), "原文"_t);
  EXPECT_EQ(window.GetCaption(), "样本窗口"_t);
  EXPECT_EQ(window.Geometry(), (rt::Rect{40, 50, 300, 200}));
  EXPECT_EQ(window.NativeHandle(), 0);
  EXPECT_EQ(rt::LiveWidget(window.edit), nullptr);
}

TEST(WindowTest, LoadedUnitsAreNamedQtWidgetsWithTheirDesign) {
  SampleWindow window(PlainDesign());
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  QWidget* top = rt::LiveWidget(window);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->objectName(), QStringLiteral("Sample"));
  EXPECT_EQ(top->windowTitle(), QStringLiteral("样本窗口"));
  auto* edit = top->findChild<QLineEdit*>(QStringLiteral("编辑框"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("原文"));
  EXPECT_EQ(edit->geometry(), QRect(10, 30, 100, 24));
  auto* grouped = top->findChild<QLineEdit*>(QStringLiteral("组内编辑框"));
  ASSERT_NE(grouped, nullptr);
  // The nested edit box must be a Qt child of the group box; its geometry below is therefore
  // relative to that parent.
  EXPECT_EQ(grouped->parentWidget()->objectName(), QStringLiteral("分组框"));
  EXPECT_EQ(grouped->geometry(), QRect(7, 9, 60, 22));
  EXPECT_EQ(window.grouped.Geometry(), (rt::Rect{7, 9, 60, 22}));
  EXPECT_FALSE(LoadWindow(window, nullptr, rt::LoadMode::kModeless)) << "loaded twice";
  CloseAndSettle(window);
}

TEST(WindowTest, TextSetWhileLoadedShowsAtOnceAndTheNextLoadStartsFromTheDesign) {
  SampleWindow window(PlainDesign());
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  window.edit.SetText("新的文字"_t);
  // Qt can take an ampersand in label text as a shortcut mark, so this text checks that it comes
  // back unchanged.
  window.label.SetText("a&b"_t);
  window.button.SetEnabled(false);
  EXPECT_EQ(rt::LiveWidget(window.edit)->property("text").toString(), QStringLiteral("新的文字"));
  EXPECT_EQ(window.edit.GetText(), "新的文字"_t);
  EXPECT_EQ(window.label.GetText(), "a&b"_t);
  EXPECT_FALSE(rt::LiveWidget(window.button)->isEnabled());
  CloseAndSettle(window);
  EXPECT_FALSE(window.IsLoaded());
  // Closing discards the live text and the disabled state, and reads fall back to the design even
  // before the next load.
  EXPECT_EQ(window.edit.GetText(), "原文"_t);
  EXPECT_TRUE(window.button.IsEnabled());
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  EXPECT_EQ(window.edit.GetText(), "原文"_t);
  CloseAndSettle(window);
}

TEST(WindowTest, OuterSizeIsTheClientAreaWithTheNominalFrame) {
  SampleWindow window(PlainDesign());
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  QWidget* top = rt::LiveWidget(window);
  const int frame = rt::kFrameWidth;
  // QWidget::geometry() leaves out the window frame. The client area thus starts one frame width
  // in from x = 40, and one frame width plus the caption down from y = 50. The width loses two
  // frame widths, the height two and the caption.
  EXPECT_EQ(top->geometry(), QRect(40 + frame, 50 + frame + rt::kCaptionHeight, 300 - 2 * frame,
                                   200 - 2 * frame - rt::kCaptionHeight));
  EXPECT_EQ(window.Width(), 300);
  EXPECT_EQ(window.Height(), 200);
  EXPECT_EQ(window.Geometry(), (rt::Rect{40, 50, 300, 200}));
  CloseAndSettle(window);
}

TEST(WindowTest, FixedWindowCanBeMinimisedButNotMaximisedOrResized) {
  SampleWindow window(PlainDesign());
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  QWidget* top = rt::LiveWidget(window);
  // Equal minimum and maximum sizes are what keep a Qt window from being resized.
  EXPECT_EQ(top->minimumSize(), top->maximumSize());
  EXPECT_TRUE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);
  CloseAndSettle(window);
}

TEST(WindowTest, MaximisableWindowStartsMaximisedAndReportsItsSizes) {
  rt::WindowDesign design = PlainDesign();
  design.maximise_button = true;
  design.start_maximised = true;
  SampleWindow window(design);
  int resized = 0;
  int last_width = 0;
  // Installed before loading, so that a resize during the load itself is counted too.
  window.on_resized = [&] {
    ++resized;
    last_width = window.Width();
  };
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  // The window system may deliver the maximised state and size in later events, so some rounds run
  // before the checks.
  for (int round = 0; round < 10; ++round) rt::ProcessEvents();
  QWidget* top = rt::LiveWidget(window);
  EXPECT_TRUE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(top->isMaximized());
  EXPECT_GE(resized, 1);
  // Width() reports the outer size, so both side frames are added back to the client width.
  EXPECT_EQ(last_width, top->width() + 2 * rt::kFrameWidth);
  CloseAndSettle(window);
}

TEST(WindowTest, CentredWindowUsesTheScreenMetricsWithIntegerDivision) {
  rt::WindowDesign design = PlainDesign();
  design.centred = true;
  design.geometry = {7, 9, 401, 301};  // odd sizes: the halves round down
  SampleWindow window(design);
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  const int screen_width = rt::GetSystemMetrics(rt::SM_CXSCREEN);
  const int screen_height = rt::GetSystemMetrics(rt::SM_CYSCREEN);
  // Centring replaces the designed origin 7, 9 but keeps the size. On a screen 800 wide, x would
  // be (800 - 401) / 2 = 399 / 2 = 199.
  EXPECT_EQ(window.Geometry(),
            (rt::Rect{(screen_width - 401) / 2, (screen_height - 301) / 2, 401, 301}));
  CloseAndSettle(window);
}

// One row: the design flag, the object name of the unit that gets the key, and whether the window
// should close. GoogleTest finds PrintTo by argument lookup and uses it to describe a failing row.
struct EscapeCase {
  bool close_on_escape;
  const char* focused_unit;
  bool closes;
  friend void PrintTo(const EscapeCase& row, std::ostream* out) {
    *out << row.focused_unit << (row.close_on_escape ? " closing" : " staying");
  }
};

class EscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, EscClosesOnlyAWindowDesignedSo) {
  rt::WindowDesign design = PlainDesign();
  design.close_on_escape = GetParam().close_on_escape;
  SampleWindow window(design);
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  QWidget* focused = rt::LiveWidget(window)->findChild<QWidget*>(GetParam().focused_unit);
  ASSERT_NE(focused, nullptr);
  focused->setFocus();
  QTest::keyClick(focused, Qt::Key_Escape);
  // Read without processing events in between, so the window must already count as unloaded when
  // the key click returns.
  EXPECT_EQ(!window.IsLoaded(), GetParam().closes);
  CloseAndSettle(window);
}

// The closing rows cover an edit box, one nested in a group box, and a button, since the key first
// reaches the focused widget and must still close the window.
INSTANTIATE_TEST_SUITE_P(Keys, EscapeTest,
                         testing::Values(EscapeCase{true, "编辑框", true},
                                         EscapeCase{true, "组内编辑框", true},
                                         EscapeCase{true, "按钮", true},
                                         EscapeCase{false, "编辑框", false}));

TEST(WindowTest, TextCrossesToQtAndBackWithoutLoss) {
  const std::vector<std::pair<rt::Text, QString>> rows = {
      {""_t, QString()},
      {"plain ascii"_t, QStringLiteral("plain ascii")},
      {"宝贝下载"_t, QStringLiteral("宝贝下载")},
      {"表情😀"_t, QStringLiteral("表情😀")},  // four bytes in GB18030, none in GBK
  };
  // Both directions are checked against the same row, so a loss in one cannot be hidden by the
  // other.
  for (const auto& [text, string] : rows) {
    EXPECT_EQ(rt::ToQString(text), string);
    EXPECT_EQ(rt::TextFromQString(string), text);
  }
}

}  // namespace

namespace {

TEST(WindowTest, DestroyingALoadedWindowTakesItsLiveWidgetsAlong) {
  // A QPointer turns null when its object is destroyed, so it can be tested after the window has
  // gone.
  QPointer<QWidget> top;
  QPointer<QWidget> edit;
  {
    SampleWindow window(PlainDesign());
    ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
    top = rt::LiveWidget(window);
    edit = rt::LiveWidget(window.grouped);
  }
  // No events run after the scope ends, so the widgets must be deleted with the window and not by
  // a deferred delete.
  EXPECT_TRUE(top.isNull());
  EXPECT_TRUE(edit.isNull());
  rt::RunMessageLoop();  // returns at once: nothing is loaded any more
}

}  // namespace
