#pragma once
// Windows and their units over the host's window system. A Window and its
// units are designed once (stored properties, event handlers); LoadWindow
// creates the live window from that design each time it loads, and closing it
// destroys the live window again. Properties read while the window is not
// loaded are the designed ones; properties set then are dropped.
//
// Sizes follow the design's convention: a window's width and height are its
// outer size, frame and caption bar included. The frame is a fixed nominal
// one (kFrameWidth on each side, kCaptionHeight above), so the client area of
// a W x H window is (W - 2 * kFrameWidth) x (H - 2 * kFrameWidth -
// kCaptionHeight) whatever the window manager draws. Unit positions are in
// the client area of their parent.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/kernel/text.h"

namespace rt {

inline constexpr int kFrameWidth = 3;
inline constexpr int kCaptionHeight = 22;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

enum class UnitKind {
  kLabel,
  kEditBox,
  kButton,
  kCheckBox,
  kRadioButton,
  kGroupBox,
  kHyperlinkBox,
  kWebBrowser,  // created by the browser kit's library
};

enum class TextAlignment { kLeft, kCentre };

/// Stored properties of a unit, the values each load starts from.
struct UnitDesign {
  Text text{};
  Rect geometry{};
  bool enabled = true;
  bool visible = true;
  bool checked = false;  // check box, radio button
  TextAlignment alignment = TextAlignment::kLeft;
  std::optional<Colour> text_colour{};   // else the palette's
  std::optional<Colour> background{};    // else the parent's
  std::optional<Colour> hover_colour{};  // hyperlink box: text while the mouse is over it
};

class Window;
struct LiveUnit;  // the created control of a loaded window; the kernel's own

/// One control of a window. Constructed as a member of its window (or inside
/// a group box of it), in the window's creation order; not copyable.
class Unit {
 public:
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  virtual ~Unit();

  /// The design name, such as "编辑框_宝贝地址" (UTF-8, as in the source).
  const char* Name() const { return name_; }
  UnitKind Kind() const { return kind_; }
  Window& OwnerWindow() const { return *window_; }
  /// The group box this unit lies in, or nullptr for the window itself.
  Unit* ParentUnit() const { return parent_; }
  const UnitDesign& Design() const { return design_; }

  Text GetText() const;
  /// Written as a whole; the control shows it at once.
  void SetText(const Text& text);
  bool IsEnabled() const;
  void SetEnabled(bool enabled);
  bool IsVisible() const;
  void SetVisible(bool visible);
  /// Position in the parent's client area and size.
  Rect Geometry() const;
  void SetWidth(int width);
  void SetHeight(int height);

  /// Click handler (buttons, check boxes, radio buttons, hyperlink boxes).
  std::function<void()> on_click;

  /// The kernel's live control while the window is loaded, else nullptr.
  LiveUnit* Live() const { return live_; }
  void AttachLive(LiveUnit* live) { live_ = live; }

 protected:
  Unit(Window& window, UnitKind kind, const char* name, UnitDesign design);
  Unit(Unit& group, UnitKind kind, const char* name, UnitDesign design);

 private:
  Window* window_;
  Unit* parent_ = nullptr;
  UnitKind kind_;
  const char* name_;
  UnitDesign design_;
  LiveUnit* live_ = nullptr;
};

class Label : public Unit {
 public:
  Label(Window& window, const char* name, UnitDesign design)
      : Unit(window, UnitKind::kLabel, name, std::move(design)) {}
  Label(Unit& group, const char* name, UnitDesign design)
      : Unit(group, UnitKind::kLabel, name, std::move(design)) {}
};

class EditBox : public Unit {
 public:
  EditBox(Window& window, const char* name, UnitDesign design)
      : Unit(window, UnitKind::kEditBox, name, std::move(design)) {}
  EditBox(Unit& group, const char* name, UnitDesign design)
      : Unit(group, UnitKind::kEditBox, name, std::move(design)) {}
};

class Button : public Unit {
 public:
  Button(Window& window, const char* name, UnitDesign design)
      : Unit(window, UnitKind::kButton, name, std::move(design)) {}
  Button(Unit& group, const char* name, UnitDesign design)
      : Unit(group, UnitKind::kButton, name, std::move(design)) {}
};

/// Check boxes and radio buttons: the box on the left, the caption beside it.
/// The radio buttons of one parent form one group.
class CheckableUnit : public Unit {
 public:
  bool IsChecked() const;
  void SetChecked(bool checked);

 protected:
  using Unit::Unit;
};

class CheckBox : public CheckableUnit {
 public:
  CheckBox(Window& window, const char* name, UnitDesign design)
      : CheckableUnit(window, UnitKind::kCheckBox, name, std::move(design)) {}
  CheckBox(Unit& group, const char* name, UnitDesign design)
      : CheckableUnit(group, UnitKind::kCheckBox, name, std::move(design)) {}
};

class RadioButton : public CheckableUnit {
 public:
  RadioButton(Window& window, const char* name, UnitDesign design)
      : CheckableUnit(window, UnitKind::kRadioButton, name, std::move(design)) {}
  RadioButton(Unit& group, const char* name, UnitDesign design)
      : CheckableUnit(group, UnitKind::kRadioButton, name, std::move(design)) {}
};

/// A frame without caption; the parent of the units constructed inside it.
class GroupBox : public Unit {
 public:
  GroupBox(Window& window, const char* name, UnitDesign design)
      : Unit(window, UnitKind::kGroupBox, name, std::move(design)) {}
};

/// A text that acts as a link: its click handler does the opening.
class HyperlinkBox : public Unit {
 public:
  HyperlinkBox(Window& window, const char* name, UnitDesign design)
      : Unit(window, UnitKind::kHyperlinkBox, name, std::move(design)) {}
  HyperlinkBox(Unit& group, const char* name, UnitDesign design)
      : Unit(group, UnitKind::kHyperlinkBox, name, std::move(design)) {}
};

/// Stored properties of a window.
struct WindowDesign {
  Text caption{};
  /// Outer placement; left and top are replaced when `centred`.
  Rect geometry{};
  /// Centred on the primary screen when created, by GetSystemMetrics and
  /// integer division.
  bool centred = false;
  /// Not resizable: the size is fixed, unless the window can be maximised,
  /// where the window manager's frame decides about edge dragging.
  bool resizable = false;
  bool minimise_button = true;
  bool maximise_button = false;
  /// Esc, with the focus in the window or any of its units, closes it as the
  /// close button does.
  bool close_on_escape = false;
  bool start_maximised = false;
  /// The window's name (UTF-8), such as "MainWindow"; "" for none.
  const char* name = "";
};

/// A top-level window with its units.
class Window {
 public:
  explicit Window(WindowDesign design);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  const WindowDesign& Design() const { return design_; }
  /// The units in construction order.
  const std::vector<Unit*>& Units() const { return units_; }

  bool IsLoaded() const { return live_ != nullptr; }
  Text GetCaption() const;
  /// Outer size (see the header comment).
  int Width() const;
  int Height() const;
  /// Outer placement on the screen.
  Rect Geometry() const;
  /// The handle that the user32 stand-ins take; 0 while not loaded.
  std::intptr_t NativeHandle() const;

  /// Runs once per load, after the window and its units exist and before the
  /// user can act.
  std::function<void()> on_created;
  /// Runs on every size change of the loaded window, when it first shows too.
  std::function<void()> on_resized;

  LiveUnit* Live() const { return live_; }
  void AttachLive(LiveUnit* live) { live_ = live; }

 private:
  friend class Unit;
  WindowDesign design_;
  std::vector<Unit*> units_;
  LiveUnit* live_ = nullptr;
};

enum class LoadMode { kModeless, kModal };

/// Creates and shows the window with its units, which raises on_created.
/// Modal: runs a message loop of its own (the window takes the input of its
/// owner, or of every window without one) and returns when the window has
/// closed. Modeless: returns once it is shown. False when it is loaded already.
bool LoadWindow(Window& window, Window* owner, LoadMode mode);

/// Posts a close request and returns at once; the window closes when the
/// message loop handles it, after the current handler has returned. Nothing
/// happens for a window that is not loaded.
void CloseWindowUnit(Window& window);

enum class MessageButtons { kOk, kOkCancel };

/// A message box, modal for the whole thread: 0 for OK, 1 for Cancel or a
/// closed box. Without `caption` it reads "信息：".
int ShowMessage(const Text& message, MessageButtons buttons = MessageButtons::kOk,
                const std::optional<Text>& caption = std::nullopt, Window* owner = nullptr);

/// Handles the window messages that are waiting, and returns.
void ProcessEvents();

/// Runs the message loop until no window is loaded; returns at once when none
/// is.
void RunMessageLoop();

}  // namespace rt
