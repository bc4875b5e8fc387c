#pragma once
// The internet shortcut writer, over the script host's shell object.

#include <optional>

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Writes an internet shortcut to `target` at `path`, appending ".url" to the
/// variable unless its extension is exactly ".url" (so "x.URL" becomes
/// "x.URL.url"). The icon and the hot key are written even when left out
/// (empty). When the shell object cannot be created the path stays as it is
/// and nothing is written. True when something exists at the path as it now
/// stands, which is all the result tells.
bool CreateUrlShortcut(Text& path, const Text& target,
                       const std::optional<Text>& icon = std::nullopt,
                       const std::optional<Text>& hot_key = std::nullopt);

}  // namespace vorpek
