// The stored look of the units: alignment, colours, groups and the browser
// kit's hook for its control.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest/QTest>

#include "runtime/kernel/qt_bridge.h"
#include "runtime/kernel/windows.h"

namespace {

// Loads one window holding units of several kinds and compares the live Qt widgets with the design
// values given in LookWindow. The UnitLookTest fixture loads that window modeless before each test
// and closes it afterwards; its tests reach the widgets by name and the units through the window's
// members. The browser unit has no widget class of its own in the kernel's hands here: its test
// registers a factory, loads a fresh window and removes the factory at the end.
class WebBrowserUnit : public rt::Unit {
 public:
  WebBrowserUnit(rt::Window& window, const char* name, rt::UnitDesign design)
      : rt::Unit(window, rt::UnitKind::kWebBrowser, name, std::move(design)) {}
};

class LookWindow : public rt::Window {
 public:
  LookWindow() : rt::Window({.caption = "外观"_t, .geometry = {0, 0, 400, 300}, .name = "Look"}) {}

  rt::Label label{*this,
                  "标签",
                  {.text = "A&B"_t,
                   .geometry = {5, 5, 100, 20},
                   .alignment = rt::TextAlignment::kCentre,
                   .background = rt::Colour{255, 255, 0}}};
  rt::EditBox edit{
      *this,
      "编辑框",
      {.text = "蓝字"_t, .geometry = {5, 30, 100, 24}, .text_colour = rt::Colour{0, 0, 255}}};
  // `first` and `second` have the window as parent while `grouped` has the group box. Two of the
  // three start out checked, which is possible only because the parents differ.
  rt::RadioButton first{
      *this, "第一", {.text = "一"_t, .geometry = {5, 60, 60, 20}, .checked = true}};
  rt::RadioButton second{*this, "第二", {.text = "二"_t, .geometry = {70, 60, 60, 20}}};
  rt::GroupBox group{*this, "分组框", {.geometry = {150, 5, 200, 100}}};
  rt::RadioButton grouped{
      group, "组内", {.text = "组"_t, .geometry = {5, 20, 60, 20}, .checked = true}};
  // Two colours far apart, so a test can tell from the palette alone whether the link is in its
  // plain or its hover state.
  rt::HyperlinkBox link{group,
                        "链接",
                        {.text = "访问"_t,
                         .geometry = {5, 50, 56, 16},
                         .text_colour = rt::Colour{255, 0, 0},
                         .hover_colour = rt::Colour{0, 96, 192}}};
  // UnitLookTest registers no factory, so its SetUp also requires that a window with such a unit
  // loads without one.
  WebBrowserUnit browser{*this, "网页框1", {.geometry = {-2, 0, 120, 80}, .visible = false}};
};

// The close is posted, so events are processed until the window is unloaded, at most 100 rounds so
// that a lost close cannot hang the run. Widgets left to deleteLater are then deleted at once.
void CloseAndSettle(rt::Window& window) {
  rt::CloseWindowUnit(window);
  for (int round = 0; round < 100 && window.IsLoaded(); ++round) rt::ProcessEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The suffix proves that the widget came from this factory, and the name in front of it that the
// right unit was passed in.
QWidget* BrowserFactory(rt::Unit& unit, QWidget* parent) {
  auto* widget = new QLabel(parent);
  widget->setText(QString::fromUtf8(unit.Name()) + QStringLiteral(" from the kit"));
  return widget;
}

class UnitLookTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rt::LoadWindow(window_, nullptr, rt::LoadMode::kModeless)); }
  void TearDown() override { CloseAndSettle(window_); }

  // Relies on each widget looked up here carrying its unit's name as object name. findChild
  // searches all levels, so units inside the group box are found too; a missing name or a
  // different widget type gives null.
  template <typename T>
  T* Find(const char* name) {
    return rt::LiveWidget(window_)->findChild<T*>(QString::fromUtf8(name));
  }

  LookWindow window_;
};

TEST_F(UnitLookTest, LabelShowsAmpersandPlainlyCentredOnItsBackground) {
  auto* label = Find<QLabel>("标签");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("A&B"));
  // Plain text keeps the label from reading its caption as markup.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
  // A child widget paints its palette's Window colour only with this flag set, so the colour check
  // below would mean little without it.
  EXPECT_TRUE(label->autoFillBackground());
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 0));
}

TEST_F(UnitLookTest, EditBoxIsOneLeftAlignedLineInItsTextColour) {
  auto* edit = Find<QLineEdit>("编辑框");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 255));
  // QLineEdit stops at 32767 characters by default, so 40000 get through only if the unit has
  // raised that limit.
  const QString long_text(40000, QLatin1Char('x'));
  edit->setText(long_text);
  EXPECT_EQ(window_.edit.GetText().size(), 40000u) << "no length limit";
}

TEST_F(UnitLookTest, RadioButtonsOfOneParentFormOneGroup) {
  auto* second = Find<QRadioButton>("第二");
  ASSERT_NE(second, nullptr);
  // A real click is used because the exclusion under test comes from the widgets: checking
  // `second` has to clear `first` but leave `grouped` alone.
  QTest::mouseClick(second, Qt::LeftButton);
  EXPECT_TRUE(window_.second.IsChecked());
  EXPECT_FALSE(window_.first.IsChecked());
  EXPECT_TRUE(window_.grouped.IsChecked()) << "another parent, another group";
  QStyleOptionButton option;
  // The style needs the button's own size, font and direction to work out where indicator and
  // caption lie.
  option.initFrom(second);
  const QRect box =
      second->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, second);
  const QRect caption =
      second->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, second);
  EXPECT_LT(box.right(), caption.left()) << "the caption lies right of the box";
}

TEST_F(UnitLookTest, GroupBoxIsAFrameWithoutCaption) {
  auto* group = Find<QGroupBox>("分组框");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->title().isEmpty());
  EXPECT_FALSE(group->isFlat());
  // The unit was declared with the group box as parent, and the widget must follow it, not sit
  // directly in the window.
  EXPECT_EQ(Find<QWidget>("组内")->parentWidget(), group);
}

TEST_F(UnitLookTest, HyperlinkTakesItsHoverColourAndIsRedAgainAfterAClick) {
  auto* link = Find<QLabel>("链接");
  ASSERT_NE(link, nullptr);
  int clicks = 0;
  window_.link.on_click = [&] { ++clicks; };
  const QColor red(255, 0, 0);
  const QColor hover(0, 96, 192);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), red);
  // Sent by hand, so the test does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QCoreApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), hover);
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(clicks, 1);
  // No leave event has been sent yet, so it is the click itself that puts the red back.
  EXPECT_EQ(link->palette().color(QPalette::WindowText), red);
  // Entering once more brings the link out of its plain state again, so that the leave event is
  // tested apart from the click.
  QCoreApplication::sendEvent(link, &enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), red);
}

TEST(WebBrowserUnitTest, TheKitsFactoryMakesTheControlAndTheKernelPlacesIt) {
  // Must come before the load, as that is when the unit gets its widget.
  rt::RegisterUnitWidgetFactory(rt::UnitKind::kWebBrowser, BrowserFactory);
  LookWindow window;
  ASSERT_TRUE(rt::LoadWindow(window, nullptr, rt::LoadMode::kModeless));
  auto* browser = qobject_cast<QLabel*>(rt::LiveWidget(window.browser));
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->objectName(), QStringLiteral("网页框1"));
  EXPECT_EQ(browser->text(), QStringLiteral("网页框1 from the kit"));
  EXPECT_FALSE(window.browser.IsVisible());
  window.browser.SetVisible(true);
  window.browser.SetWidth(300);
  window.browser.SetHeight(170);
  EXPECT_TRUE(window.browser.IsVisible());
  // Only width and height were set, so -2 and 0 still come from the design.
  EXPECT_EQ(window.browser.Geometry(), (rt::Rect{-2, 0, 300, 170}));
  CloseAndSettle(window);
  // The registration outlives this test, so it is undone for those that follow.
  rt::RegisterUnitWidgetFactory(rt::UnitKind::kWebBrowser, nullptr);
  // Once unloaded, the unit reports its design again: the 300 by 170 set while it was live is gone
  // and 120 by 80 is back.
  EXPECT_EQ(window.browser.Geometry(), (rt::Rect{-2, 0, 120, 80}));
}

}  // namespace
