#pragma once
// Cookie texts: items "name=value" joined by "; ", without attributes.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Folds `new_cookies` into `cookies`: both lose every space in place; then
/// `cookies` becomes the response's items in order, then the old items whose
/// names the response did not set, without "=deleted" items and without
/// repeated items, joined by "; ". Returns a copy of the merged text.
Text MergeCookies(Text& cookies, Text& new_cookies);

/// The part of an item before its first "=", trimmed; the item itself
/// without "=".
Text CookieName(const Text& item);

/// True when an item of `list` has the name `name`.
bool CookieListHasName(const TextList& list, const Text& name);

/// `text` split at `separator` with later repeats of an item dropped, joined
/// again by `separator`.
Text RemoveDuplicateItems(const Text& text, const Text& separator);

/// 1-based position of the first item equal to `text`, or -1.
int IndexOfText(const TextList& list, const Text& text);

}  // namespace vorpek
