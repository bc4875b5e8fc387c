#pragma once
// Stand-ins for the user32 functions the package calls, under their names.
// Window handles are Window::NativeHandle() values.

#include <cstdint>

namespace rt {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr std::int32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::int32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::int32_t WS_EX_APPWINDOW = 0x00040000;

/// SM_CXSCREEN, SM_CYSCREEN: the primary screen's width and height in
/// pixels. 0 for any other index or when no window system runs.
int GetSystemMetrics(int index);

/// GWL_EXSTYLE: replaces the window's extended style by `value` and returns
/// the one it had (WS_EX_TOOLWINDOW for a tool window, WS_EX_TOPMOST for one
/// kept on top, else 0 until first set). WS_EX_APPWINDOW makes it a normal
/// top-level window with a taskbar button of its own; WS_EX_TOOLWINDOW a tool
/// window without one; other bits are kept and reported only. 0, changing
/// nothing, for another index or a handle that names no loaded window.
std::int32_t SetWindowLongA(std::intptr_t window, int index, std::int32_t value);

}  // namespace rt
