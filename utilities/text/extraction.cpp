/*
 * Cuts pieces out of a text by the markers around them, and rewrites texts by replacement. The
 * searches work on 1-based byte positions: a marker's position plus its length is where the wanted
 * bytes begin, and the closing marker's position minus that gives their number. A search result of
 * -1 is tested before it enters this arithmetic. Nothing is kept between calls.
 */
#include "utilities/text/extraction.h"

#include "runtime/kernel/windows.h"

namespace vorpek {
namespace {

// Markers are written in source where a double quote would end the literal.
Text UnescapeQuotes(const Text& marker) {
  return ReplaceText(marker, "#引号"_t, "\""_t, 1, std::nullopt, /*case_sensitive=*/true);
}

}  // namespace

Text TextBetween(const Text& source, const Text& left, const Text& right, std::optional<int> start,
                 std::optional<bool> ignore_case) {
  const Text left_marker = UnescapeQuotes(left);
  const Text right_marker = UnescapeQuotes(right);
  const bool fold = ignore_case.value_or(false);
  const int left_position = FindText(source, left_marker, start.value_or(0), fold);
  if (left_position == -1) return Text();
  // For the source "a[bc]d" with the markers "[" and "]", left_position is 2, begin 3 and
  // right_position 5, so 5 - 3 = 2 bytes are taken: "bc".
  const int begin = left_position + TextLength(left_marker);
  const int right_position = FindText(source, right_marker, begin, fold);
  if (right_position == -1) return Text();
  return TextMiddle(source, begin, right_position - begin);
}

int ExtractAllBetween(const Text& source, const Text& left, const Text& right, TextList& items,
                      std::optional<bool> case_sensitive, std::optional<int> maximum_length,
                      const std::optional<Text>& prefix, const std::optional<Text>& suffix,
                      std::optional<bool> keep_left, std::optional<bool> keep_right,
                      std::optional<int> start) {
  items.clear();
  // An empty marker is found at byte 1 wherever the search starts, so the
  // position would never advance.
  if (left.empty() || right.empty()) return 0;
  // The default is the reverse of TextBetween's: left out, case is ignored here but compared
  // there.
  const bool fold = !case_sensitive.value_or(false);
  const int limit = maximum_length.value_or(0);
  const Text before = prefix.value_or(Text());
  const Text after = suffix.value_or(Text());
  int position = start.value_or(0);
  for (;;) {
    const int left_position = FindText(source, left, position, fold);
    if (left_position == -1) break;
    const int begin = left_position + TextLength(left);
    const int right_position = FindText(source, right, begin, fold);
    if (right_position == -1) break;
    // A prefix or suffix makes the item non-empty even when nothing stands between the markers, so
    // the empty branch below is then not taken.
    Text item = before + TrimSpaces(TextMiddle(source, begin, right_position - begin)) + after;
    if (item.empty()) {
      // A left marker right after this one may still start an item.
      position = begin;
    } else {
      if (keep_left.value_or(false)) item = left + item;
      if (keep_right.value_or(false)) item += right;
      // The limit counts prefix, suffix and kept markers too: with 5, a finished item of 4 bytes
      // stays and one of 5 is dropped.
      if (limit == 0 || TextLength(item) < limit) items.push_back(std::move(item));
      // The right marker may itself begin the next left marker.
      position = right_position;
    }
    rt::ProcessEvents();
  }
  return static_cast<int>(items.size());
}

Text BatchReplace(const Text& text, std::optional<int> count, std::optional<int> start,
                  std::optional<bool> case_sensitive, const Text& find1, const Text& replacement1,
                  const std::optional<Text>& find2, const std::optional<Text>& replacement2,
                  const std::optional<Text>& find3, const std::optional<Text>& replacement3,
                  const std::optional<Text>& find4, const std::optional<Text>& replacement4,
                  const std::optional<Text>& find5, const std::optional<Text>& replacement5) {
  const int first = start.value_or(0) == 0 ? 1 : *start;
  const bool exact = case_sensitive.value_or(false);
  Text result = ReplaceText(text, find1, replacement1, first, count, exact);
  const std::optional<Text>* const pairs[][2] = {{&find2, &replacement2},
                                                 {&find3, &replacement3},
                                                 {&find4, &replacement4},
                                                 {&find5, &replacement5}};
  for (const auto& pair : pairs) {
    // A pair left out has an empty find, for which ReplaceText returns the text unchanged, so a
    // gap before a later pair does not matter. The order does: "a" to "b", then "b" to "c", turns
    // "ab" into "cc".
    result = ReplaceText(result, pair[0]->value_or(Text()), pair[1]->value_or(Text()), first, count,
                         exact);
  }
  return result;
}

Text TextAfterLast(const Text& text, const Text& separator, std::optional<int> start,
                   std::optional<bool> ignore_case) {
  const int before = start.has_value() ? *start : TextLength(text);
  const int position = FindTextReverse(text, separator, before, ignore_case.value_or(false));
  if (position == -1) return Text();
  // For "a/b/cd" and "/", position is 4 and 6 - 1 - 4 + 1 = 2 bytes remain: "cd".
  return TextRight(text, TextLength(text) - TextLength(separator) - position + 1);
}

}  // namespace vorpek
