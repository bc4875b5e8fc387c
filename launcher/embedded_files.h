#pragma once
// The embedded file table: the six files the launcher lays out beside
// itself, their bytes part of the executable.

#include <array>
#include <string_view>

#include "runtime/kernel/text.h"

namespace launcher {

/// One file of the table: the name to append to the run directory and the
/// file's whole content.
struct EmbeddedFile {
  rt::Text stored_name;  // begins with the separator, such as "/vorpek.pkg"
  std::string_view bytes;
};

inline constexpr std::size_t kEmbeddedFileCount = 6;

/// The table in its fixed order: "/vorpek.pkg", "/WebBrowserKit.rtl",
/// "/thread.rtl", "/internet.rtl", "/kernel.rtk", "/shell.rtl". Constant.
const std::array<EmbeddedFile, kEmbeddedFileCount>& EmbeddedFileTable();

}  // namespace launcher
