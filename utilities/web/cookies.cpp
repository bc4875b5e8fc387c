#include "utilities/web/cookies.h"

namespace vorpek {
namespace {

const Text& ItemSeparator() { return "; "_t; }

bool HasDeletionMark(const Text& item) { return TextRight(item, 8) == "=deleted"_t; }

}  // namespace

Text MergeCookies(Text& cookies, Text& new_cookies) {
  // Both variables stay rewritten: the caller hands the stripped new cookies
  // on to its own caller.
  cookies = StripSpaces(cookies);
  new_cookies = StripSpaces(new_cookies);

  TextList merged = SplitText(new_cookies, ";"_t);
  // Asking the growing list, not the response alone, also keeps only the
  // first of several old items that share a name.
  for (const Text& item : SplitText(cookies, ";"_t)) {
    if (!CookieListHasName(merged, CookieName(item))) merged.push_back(item);
  }

  Text joined;
  for (const Text& item : merged) {
    if (HasDeletionMark(item)) continue;
    joined += item + ItemSeparator();
  }
  joined = TextLeft(joined, TextLength(joined) - TextLength(ItemSeparator()));

  cookies = RemoveDuplicateItems(joined, ItemSeparator());
  return cookies;
}

Text CookieName(const Text& item) {
  const int equals = FindText(item, "="_t);
  if (equals == -1) return TrimSpaces(item);
  return TrimSpaces(TextLeft(item, equals - 1));
}

bool CookieListHasName(const TextList& list, const Text& name) {
  for (const Text& item : list) {
    if (CookieName(item) == name) return true;
  }
  return false;
}

Text RemoveDuplicateItems(const Text& text, const Text& separator) {
  TextList seen;
  Text result;
  for (const Text& part : SplitText(text, separator)) {
    if (IndexOfText(seen, part) != -1) continue;
    seen.push_back(part);
    result += part + separator;
  }
  return TextLeft(result, TextLength(result) - TextLength(separator));
}

int IndexOfText(const TextList& list, const Text& text) {
  for (std::size_t index = 0; index < list.size(); ++index) {
    if (list[index] == text) return static_cast<int>(index) + 1;
  }
  return -1;
}

}  // namespace vorpek
