#pragma once
// Cutting data out of pages and rewriting texts: markers are plain Texts,
// found with the character scan of FindText, never patterns.

#include <optional>

#include "utilities/text/text_operations.h"

namespace vorpek {

/// The bytes between the first `left` at or after `start` (left out or 0:
/// byte 1) and the first `right` after it, untrimmed; empty when either is
/// missing or they touch. A later `left` is never tried. In the markers
/// (only), each "#引号" stands for a double quote. `ignore_case` folds ASCII.
Text TextBetween(const Text& source, const Text& left, const Text& right,
                 std::optional<int> start = std::nullopt,
                 std::optional<bool> ignore_case = std::nullopt);

/// Empties `items`, then appends every trimmed text between `left` and
/// `right` in source order, with prefix and suffix, and the markers (as
/// passed) when kept; drops empty items and those of `maximum_length` bytes
/// or more (when not 0). Markers ignore ASCII case unless `case_sensitive`.
/// After an empty item the next search starts right after its left marker,
/// otherwise at its right marker. Lets the window handle pending events
/// (rt::ProcessEvents) after every pass that found both markers. An empty
/// marker finds nothing. The count of `items`.
int ExtractAllBetween(const Text& source, const Text& left, const Text& right, TextList& items,
                      std::optional<bool> case_sensitive = std::nullopt,
                      std::optional<int> maximum_length = std::nullopt,
                      const std::optional<Text>& prefix = std::nullopt,
                      const std::optional<Text>& suffix = std::nullopt,
                      std::optional<bool> keep_left = std::nullopt,
                      std::optional<bool> keep_right = std::nullopt,
                      std::optional<int> start = std::nullopt);

/// Up to five replacement pairs (ReplaceText), each applied to the output of
/// the one before; an empty find changes nothing, a replacement left out
/// deletes. `count` limits each pair when it is given (0: none); `start` 0
/// or left out is byte 1; `case_sensitive` left out or false ignores ASCII
/// case, true compares exactly.
Text BatchReplace(const Text& text, std::optional<int> count, std::optional<int> start,
                  std::optional<bool> case_sensitive, const Text& find1, const Text& replacement1,
                  const std::optional<Text>& find2 = std::nullopt,
                  const std::optional<Text>& replacement2 = std::nullopt,
                  const std::optional<Text>& find3 = std::nullopt,
                  const std::optional<Text>& replacement3 = std::nullopt,
                  const std::optional<Text>& find4 = std::nullopt,
                  const std::optional<Text>& replacement4 = std::nullopt,
                  const std::optional<Text>& find5 = std::nullopt,
                  const std::optional<Text>& replacement5 = std::nullopt);

/// Every byte after the last `separator` lying wholly before `start` (left
/// out: the text's length, so a separator in the last byte is not found);
/// empty when there is none. `ignore_case` folds ASCII.
Text TextAfterLast(const Text& text, const Text& separator, std::optional<int> start = std::nullopt,
                   std::optional<bool> ignore_case = std::nullopt);

}  // namespace vorpek
