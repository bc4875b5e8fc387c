/*
 * Turns a unit's design into a Qt widget. CreateUnitWidget lets CreateControl pick the widget by
 * the unit's kind, then applies what the kinds share: name, geometry, enabled and visible states,
 * and colours. Clicks come back through lambdas that hold a reference to the unit, so the unit
 * must outlive its widget. The web browser kind uses a factory that has to be registered before
 * the widget is created.
 */
#include "runtime/kernel/unit_widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

#include "runtime/kernel/hyperlink_label.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

// Read each time a web browser unit is created, so a new registration does not touch widgets that
// exist already.
UnitWidgetFactory web_browser_factory = nullptr;

QColor ToQColor(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

Qt::Alignment HorizontalAlignment(TextAlignment alignment) {
  return alignment == TextAlignment::kCentre ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Reads on_click at the moment of the click, so a handler assigned after the widget was created is
// called too.
void RunClickHandler(Unit& unit) {
  if (!unit.on_click) return;
  // The handler may replace on_click while it runs.
  const std::function<void()> handler = unit.on_click;
  handler();
}

void ConnectClick(QAbstractButton* button, Unit& unit) {
  // The button is also the context object, so the connection ends with it.
  QObject::connect(button, &QAbstractButton::clicked, button, [&unit] { RunClickHandler(unit); });
}

QWidget* CreateLabel(const UnitDesign& design, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Plain text: an "&" is an ordinary character, and "<" starts no markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(design.text));
  label->setAlignment(HorizontalAlignment(design.alignment) | Qt::AlignVCenter);
  return label;
}

QWidget* CreateEditBox(const UnitDesign& design, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // QLineEdit starts with a limit of 32767 characters and cuts longer text, so the limit is raised
  // before the text is set.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setText(ToQString(design.text));
  edit->setAlignment(HorizontalAlignment(design.alignment) | Qt::AlignVCenter);
  // setText leaves the cursor at the end, which would show the tail of a long text.
  edit->setCursorPosition(0);
  return edit;
}

QWidget* CreateButton(Unit& unit, QWidget* parent) {
  auto* button = new QPushButton(ToQString(unit.Design().text), parent);
  // A button inside a QDialog is auto-default otherwise, and the Enter key could click it.
  button->setAutoDefault(false);
  ConnectClick(button, unit);
  return button;
}

QWidget* CreateCheckable(Unit& unit, QAbstractButton* button) {
  button->setText(ToQString(unit.Design().text));
  // setChecked emits toggled but not clicked, so neither the initial state nor a later SetChecked
  // runs the click handler.
  button->setChecked(unit.Design().checked);
  ConnectClick(button, unit);
  return button;
}

QWidget* CreateGroupBox(QWidget* parent) {
  auto* group = new QGroupBox(parent);
  group->setFlat(false);
  return group;
}

QWidget* CreateHyperlink(Unit& unit, QWidget* parent) {
  const UnitDesign& design = unit.Design();
  // A missing text colour falls back to the parent palette's link colour, and a missing hover
  // colour to the normal one, so hovering then brings no other colour.
  const QColor normal =
      design.text_colour ? ToQColor(*design.text_colour) : parent->palette().color(QPalette::Link);
  const QColor hover = design.hover_colour ? ToQColor(*design.hover_colour) : normal;
  auto* link = new HyperlinkLabel(parent, normal, hover);
  link->setTextFormat(Qt::PlainText);
  link->setText(ToQString(design.text));
  link->setAlignment(HorizontalAlignment(design.alignment) | Qt::AlignVCenter);
  link->on_click = [&unit] { RunClickHandler(unit); };
  return link;
}

QWidget* CreateWebBrowser(Unit& unit, QWidget* parent) {
  // A missing factory and one that returns nullptr both lead to the plain widget, so the caller
  // can use the result without a test.
  QWidget* widget = web_browser_factory ? web_browser_factory(unit, parent) : nullptr;
  if (widget) return widget;
  return new QWidget(parent);
}

QWidget* CreateControl(Unit& unit, QWidget* parent) {
  switch (unit.Kind()) {
    case UnitKind::kLabel:
      return CreateLabel(unit.Design(), parent);
    case UnitKind::kEditBox:
      return CreateEditBox(unit.Design(), parent);
    case UnitKind::kButton:
      return CreateButton(unit, parent);
    case UnitKind::kCheckBox:
      return CreateCheckable(unit, new QCheckBox(parent));
    case UnitKind::kRadioButton:
      // Qt's auto-exclusive radio buttons group by parent, as the design wants.
      return CreateCheckable(unit, new QRadioButton(parent));
    case UnitKind::kGroupBox:
      return CreateGroupBox(parent);
    case UnitKind::kHyperlinkBox:
      return CreateHyperlink(unit, parent);
    case UnitKind::kWebBrowser:
      return CreateWebBrowser(unit, parent);
  }
  // Reached only by a kind outside the enumeration; CreateUnitWidget uses the result at once and
  // needs a widget.
  return new QWidget(parent);
}

void ApplyColours(QWidget* widget, const Unit& unit) {
  const UnitDesign& design = unit.Design();
  QPalette palette = widget->palette();
  // A hyperlink got its text colour in CreateHyperlink, so its palette keeps the text roles it
  // has.
  if (design.text_colour && unit.Kind() != UnitKind::kHyperlinkBox) {
    const QColor colour = ToQColor(*design.text_colour);
    // Widgets take their text colour from different roles: labels from WindowText, edit boxes from
    // Text, push buttons from ButtonText. Setting all three serves every kind alike.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
  }
  if (design.background) {
    const QColor colour = ToQColor(*design.background);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    // A label paints no background by itself, so the Window colour would not show without this.
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(palette);
}

}  // namespace

void RegisterUnitWidgetFactory(UnitKind kind, UnitWidgetFactory factory) {
  if (kind != UnitKind::kWebBrowser) return;
  web_browser_factory = factory;
}

QWidget* CreateUnitWidget(Unit& unit, QWidget* parent) {
  QWidget* widget = CreateControl(unit, parent);
  const UnitDesign& design = unit.Design();
  widget->setObjectName(QString::fromUtf8(unit.Name()));
  widget->setGeometry(design.geometry.left, design.geometry.top, design.geometry.width,
                      design.geometry.height);
  widget->setEnabled(design.enabled);
  // Under a hidden parent the widget appears once the parent is shown; under a parent already on
  // the screen it would stay hidden without this call.
  widget->setVisible(design.visible);
  ApplyColours(widget, unit);
  return widget;
}

}  // namespace rt
