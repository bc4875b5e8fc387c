#pragma once
// Cookie texts: items "name=value" joined by "; ", without attributes.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Folds `new_cookies` into `cookies`: both lose every space (0x20 and the
/// full-width blank) in place; then `cookies` becomes the response's items in
/// order, then the old items whose names neither the response nor an earlier
/// old item set, without items ending in "=deleted" (case matters) and without
/// repeated items, joined by "; ". Items are split at ";", so at most one
/// empty item survives. Returns a copy of the merged text.
Text MergeCookies(Text& cookies, Text& new_cookies);

/// The part of an item before its first "=", trimmed of blanks; the whole
/// item, trimmed, without "="; empty for an item that begins with "=".
Text CookieName(const Text& item);

/// True when an item of `list` has the name `name` (exact bytes); false for
/// the empty list.
bool CookieListHasName(const TextList& list, const Text& name);

/// `text` split at `separator` (a separator at the very end adds no item),
/// later repeats of an item dropped, joined again by `separator`. The empty
/// text gives the empty text.
Text RemoveDuplicateItems(const Text& text, const Text& separator);

/// 1-based position of the first item equal to `text` (exact bytes), or -1.
int IndexOfText(const TextList& list, const Text& text);

}  // namespace vorpek
