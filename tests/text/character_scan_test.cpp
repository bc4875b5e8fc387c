// The fast scan (memmem candidates, checked by the run of lead bytes before
// them) against a scan that steps through every character, over many
// generated texts.
#include "utilities/text/character_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/text/text_operations.h"

namespace {

using vorpek::Text;
using vorpek::TextList;

// Meaningful only for a byte that begins a character: the second byte of a pair may be 0x80 or
// above too, or may be an ASCII letter.
bool IsLead(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

bool IsLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

// Compares without a bounds check, so callers must first make sure that at + sought.size() does
// not pass the end of the text. Case is folded byte by byte, without regard to characters, so B0
// 41 equals B0 61 when case is ignored.
bool SameBytes(std::string_view text, std::size_t at, std::string_view sought, bool ignore_case) {
  for (std::size_t index = 0; index < sought.size(); ++index) {
    const char left = text[at + index];
    const char right = sought[index];
    if (left == right) continue;
    // Both bytes must be letters before 0x20 is set in them; otherwise '[' (0x5B) and '{' (0x7B)
    // would count as equal.
    if (ignore_case && IsLetter(left) && IsLetter(right) && (left | 0x20) == (right | 0x20)) {
      continue;
    }
    return false;
  }
  return true;
}

// The result may lead past the end: in "a\xB0" the step from offset 1 gives 3, though the size is
// 2. Callers must check for this before they compute size minus offset, which is unsigned and
// would wrap.
std::size_t Step(std::string_view text, std::size_t at) { return IsLead(text[at]) ? 2 : 1; }

// Turns a start counted from 1 into an offset: 3 becomes 2, while a missing, zero or negative
// start becomes 0.
std::size_t Offset(std::optional<int> start) { return !start || *start < 1 ? 0 : *start - 1; }

// Gives the first match as a position counted from 1, or -1. The start byte is taken as the
// beginning of a character even when it is the second byte of a pair, so the same text can give
// different matches from different starts.
int ReferenceFind(std::string_view text, std::string_view sought, std::optional<int> start,
                  bool ignore_case) {
  const std::size_t begin = Offset(start);
  if (begin >= text.size()) return -1;
  // The answer is 1 whatever the start is, provided that a byte is left to search; the check above
  // must therefore come first.
  if (sought.empty()) return 1;
  for (std::size_t at = begin; text.size() - at >= sought.size(); at += Step(text, at)) {
    if (SameBytes(text, at, sought, ignore_case)) return static_cast<int>(at) + 1;
    // Keeps the loop condition from wrapping. In "ab\xB0", searched for "b" from 3, the step from
    // offset 2 gives 4, and 3 - 4 would become a huge unsigned number that lets SameBytes read
    // past the end.
    if (at + Step(text, at) > text.size()) break;
  }
  return -1;
}

// Scans forward from the first byte and remembers the latest match, because character boundaries
// can't be told by starting at the end. After a match it still moves one character only, so
// overlaps count: "aa" in "aaa" is found at 2.
int ReferenceFindReverse(std::string_view text, std::string_view sought, std::optional<int> start,
                         bool ignore_case) {
  std::size_t length = text.size();
  // The match must end before start. For "bc" in "abcd", start 4 leaves three bytes and gives 2;
  // start 3 leaves two bytes and gives -1.
  if (start) length = *start <= 1 ? 0 : std::min<std::size_t>(length, *start - 1);
  if (length == 0) return -1;
  if (sought.empty()) return 1;
  int last = -1;
  // A lead byte at the end of the searched part can carry the offset beyond it, so at <= length is
  // tested before the unsigned subtraction.
  for (std::size_t at = 0; at <= length && length - at >= sought.size(); at += Step(text, at)) {
    if (SameBytes(text, at, sought, ignore_case)) last = static_cast<int>(at) + 1;
  }
  return last;
}

// Copies the bytes before the start unchanged, then builds the result character by character. The
// replacement goes to the result and never back into the searched text, so it can't be matched
// again.
std::string ReferenceReplace(std::string_view text, std::string_view sought,
                             std::string_view replacement, std::optional<int> start,
                             std::optional<int> count, bool case_sensitive) {
  const std::size_t begin = Offset(start);
  // A count of 0 returns the text as it is, whereas a negative count passes here and sets no limit
  // in the loop.
  if (text.empty() || sought.empty() || begin >= text.size() || (count && *count == 0)) {
    return std::string(text);
  }
  std::string result(text.substr(0, begin));
  std::size_t at = begin;
  int replaced = 0;
  while (at < text.size()) {
    if (count && *count > 0 && replaced == *count) break;
    if (text.size() - at < sought.size()) break;
    if (SameBytes(text, at, sought, !case_sensitive)) {
      result += replacement;
      // Moves by the length of the match and not by characters, so the next byte begins a
      // character. Replacing "\xB0" by "c" in three B0 bytes therefore gives "ccc".
      at += sought.size();
      ++replaced;
      continue;
    }
    // substr shortens the piece at the end of the text, so a lone final lead byte is copied once
    // although the step counts two.
    result += text.substr(at, Step(text, at));
    at += Step(text, at);
  }
  // Adds what remains when the count is used up or the rest is shorter than the sought text. The
  // test is needed because the offset may have passed the end, where substr throws.
  if (at < text.size()) result += text.substr(at);
  return result;
}

// A separator closes an item, so text that ends in one gets no empty last item: "a;b;" gives two
// items, and ";" gives a single empty one.
std::vector<std::string> ReferenceSplit(std::string_view text, std::string_view separator) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  if (separator.empty()) return {std::string(text)};
  std::size_t item_begin = 0;
  std::size_t at = 0;
  // The offset is checked first, since a step over a final lead byte can pass the end.
  while (at < text.size() && text.size() - at >= separator.size()) {
    if (SameBytes(text, at, separator, false)) {
      items.emplace_back(text.substr(item_begin, at - item_begin));
      at += separator.size();
      item_begin = at;
      continue;
    }
    at += Step(text, at);
  }
  if (item_begin < text.size()) items.emplace_back(text.substr(item_begin));
  return items;
}

// The length of the space character at `at`, else 0, by the character rules.
std::size_t SpaceAt(std::string_view text, std::size_t at) {
  if (text[at] == ' ') return 1;
  // Both bytes are required, so a single A1 at the end of the text is not a space.
  if (text[at] == '\xA1' && at + 1 < text.size() && text[at + 1] == '\xA1') return 2;
  return 0;
}

// Finds the end by scanning forward, since a look from the back would mistake a second byte for
// part of a space. In B0 A1 A1 A1 the first pair is a character and the second a space, so B0 A1
// remains; in B0 A1 A1 nothing is removed.
std::string ReferenceTrim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && SpaceAt(text, begin) != 0) begin += SpaceAt(text, begin);
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const std::size_t space = SpaceAt(text, at);
    at += space != 0 ? space : Step(text, at);
    // The end moves only after a character that is not a space, which leaves inner spaces in and
    // trailing ones out. The minimum covers a final lone lead byte.
    if (space == 0) end = std::min(at, text.size());
  }
  return std::string(text.substr(begin, end - begin));
}

std::string ReferenceStrip(std::string_view text) {
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t space = SpaceAt(text, at);
    if (space != 0) {
      at += space;
      continue;
    }
    result += text.substr(at, Step(text, at));
    at += Step(text, at);
  }
  return result;
}

// Texts made of few distinct bytes, so that candidates, near misses, long
// runs of lead bytes and letters in both cases all come up often.
class TextGenerator {
 public:
  explicit TextGenerator(unsigned seed) : random_(seed) {}

  std::string MakeText(std::size_t length) {
    static constexpr std::string_view kMixed = "aAbB/; <li>\xA1\xA1\xA3\xB0\xC1\xD6\xFE\x80\xFF";
    static constexpr std::string_view kLeadHeavy = "aA\xA1\xB0\xB0\xB0\xC1\xC1";
    static constexpr std::string_view kAscii = "aAbB</li> ";
    const int kind = Below(4);
    // Two of the four kinds use the mixed alphabet, the other two one alphabet each.
    const std::string_view alphabet = kind == 0 ? kLeadHeavy : kind == 1 ? kAscii : kMixed;
    std::string text;
    for (std::size_t index = 0; index < length; ++index) text += alphabet[Below(alphabet.size())];
    return text;
  }

  // Often a piece of the text itself, with some letters in the other case.
  std::string Sought(std::string_view text, std::size_t longest) {
    // About one sought text in twenty is empty. The others have 1 to longest bytes, so longest
    // must be at least 1.
    const std::size_t length = Below(100) < 5 ? 0 : 1 + Below(longest);
    if (text.empty() || Below(3) == 0) return MakeText(length);
    const std::size_t at = Below(text.size());
    // The cut may begin on a second byte, which makes near misses, and substr shortens it near the
    // end of the text.
    std::string sought(text.substr(at, length));
    for (char& byte : sought) {
      if (IsLetter(byte) && Below(3) == 0) byte = static_cast<char>(byte ^ 0x20);
    }
    return sought;
  }

  // The range is -3 to length + 2, so negative and zero starts come up as well as starts past the
  // end; one draw in four leaves the start out.
  std::optional<int> Start(std::size_t length) {
    if (Below(4) == 0) return std::nullopt;
    return static_cast<int>(Below(length + 6)) - 3;
  }

  // Of six choices, 0 gives -1, 1 gives 0, 2 gives 1, and the other three leave the count out.
  std::optional<int> Count() {
    const int choice = Below(6);
    if (choice == 0) return -1;
    if (choice <= 2) return choice - 1;
    return std::nullopt;
  }

  bool Flag() { return Below(2) == 0; }

  // The bound must be at least 1, because 0 - 1 would wrap to the largest std::size_t.
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }

 private:
  std::mt19937 random_;
};

TextList ListOf(const std::vector<std::string>& items) {
  TextList list;
  for (const std::string& item : items) list.push_back(Text::FromBytes(item));
  return list;
}

// Draws one set of inputs and runs each operation and its reference on the same bytes. The order
// of the draws matters: changing it changes the cases that a seed produces.
void CheckAll(TextGenerator& generator, std::size_t length, std::size_t longest_sought) {
  const std::string bytes = generator.MakeText(length);
  const std::string sought = generator.Sought(bytes, longest_sought);
  const std::string replacement = generator.Sought(bytes, 3);
  const Text text = Text::FromBytes(bytes);
  const Text sought_text = Text::FromBytes(sought);
  const std::optional<int> start = generator.Start(bytes.size());
  const bool flag = generator.Flag();
  const std::optional<int> count = generator.Count();
  // The value -99 marks a start or count left out; neither generator function can return it.
  SCOPED_TRACE(testing::PrintToString(text) + " sought " + testing::PrintToString(sought_text) +
               " start " + std::to_string(start.value_or(-99)) + " flag " + std::to_string(flag) +
               " count " + std::to_string(count.value_or(-99)));

  ASSERT_EQ(vorpek::FindText(text, sought_text, start, flag),
            ReferenceFind(bytes, sought, start, flag));
  ASSERT_EQ(vorpek::FindTextReverse(text, sought_text, start, flag),
            ReferenceFindReverse(bytes, sought, start, flag));
  // The same flag means "ignore case" in the two searches above but "case matters" here.
  ASSERT_EQ(vorpek::ReplaceText(text, sought_text, Text::FromBytes(replacement), start, count, flag)
                .view(),
            ReferenceReplace(bytes, sought, replacement, start, count, flag));
  ASSERT_EQ(vorpek::SplitText(text, sought_text), ListOf(ReferenceSplit(bytes, sought)));
  ASSERT_EQ(vorpek::TrimSpaces(text).view(), ReferenceTrim(bytes));
  ASSERT_EQ(vorpek::StripSpaces(text).view(), ReferenceStrip(bytes));
}

TEST(CharacterScanPropertyTest, ShortTextsMatchTheStepwiseScan) {
  TextGenerator generator(20240611);
  for (int round = 0; round < 40000; ++round) {
    CheckAll(generator, generator.Below(40), 5);
    // A failed ASSERT in CheckAll leaves CheckAll only, so the loop has to stop by itself.
    if (HasFatalFailure()) return;
  }
}

// Long texts, with sought texts both short and long enough to take the
// memmem path.
TEST(CharacterScanPropertyTest, LongTextsMatchTheStepwiseScan) {
  TextGenerator generator(7);
  for (int round = 0; round < 300; ++round) {
    // One round in four allows sought texts of up to 6000 bytes, the others of up to 8.
    const std::size_t longest = generator.Below(4) == 0 ? 6000 : 8;
    CheckAll(generator, 1000 + generator.Below(70000), longest);
    if (HasFatalFailure()) return;
  }
}

// Every length and place, so that matches fall on each lane of the vector
// filter, across its blocks and in the bytes after the last whole block.
TEST(CharacterScanTest, FindsASoughtTextAtEveryPositionAndLength) {
  const std::string sought = "MaRkEr<li>1234567890</Li>";
  for (std::size_t length = 1; length <= sought.size(); ++length) {
    const std::string piece = sought.substr(0, length);
    std::string lowered = piece;
    for (char& byte : lowered) byte = static_cast<char>(std::tolower(byte));
    for (std::size_t size = length; size < 80; ++size) {
      for (std::size_t at = 0; at + length <= size; ++at) {
        // The filler 'x' does not occur in the sought text in either case, so the only match is
        // the one placed at this offset.
        std::string bytes(size, 'x');
        bytes.replace(at, length, piece);
        const Text text = Text::FromBytes(bytes);
        ASSERT_EQ(vorpek::FindText(text, Text::FromBytes(piece)), static_cast<int>(at) + 1)
            << bytes;
        ASSERT_EQ(vorpek::FindText(text, Text::FromBytes(lowered), std::nullopt, true),
                  static_cast<int>(at) + 1)
            << bytes;
      }
    }
  }
}

TEST(CharacterScanTest, NextGivesTheSameMatchUntilTheScanMovesOn) {
  vorpek::CharacterScan scan("\xB0/a/\xB0\xB0/", "/", vorpek::Comparison::kExact);
  // Offsets count from 0 here. The '/' at 1 is the second byte of the character that B0 begins, so
  // the first match is at 3.
  EXPECT_EQ(scan.Next(), 3u);
  EXPECT_EQ(scan.Next(), 3u);
  scan.StepOver(3);
  // B0 B0 at offsets 4 and 5 make one character, so the '/' at 6 begins another.
  EXPECT_EQ(scan.Next(), 6u);
  scan.StepOver(6);
  EXPECT_EQ(scan.Next(), vorpek::CharacterScan::kNotFound);
}

TEST(CharacterScanTest, StepOverFindsOverlapsAndSkipMatchStartsAfterTheMatch) {
  vorpek::CharacterScan overlapping("aaa", "aa", vorpek::Comparison::kExact);
  overlapping.StepOver(overlapping.Next());
  EXPECT_EQ(overlapping.Next(), 1u);
  vorpek::CharacterScan consuming("aaa", "aa", vorpek::Comparison::kExact);
  // Skipping the match at 0 continues at offset 2, where one "a" is left, too little for "aa".
  consuming.SkipMatch(consuming.Next());
  EXPECT_EQ(consuming.Next(), vorpek::CharacterScan::kNotFound);

  // After a match the next byte begins a character, even inside a run of
  // lead bytes; stepping over a lead byte moves on two.
  vorpek::CharacterScan skipping("\xB0\xB0\xB0\xB0", "\xB0", vorpek::Comparison::kExact);
  skipping.SkipMatch(skipping.Next());
  EXPECT_EQ(skipping.Next(), 1u);
  vorpek::CharacterScan stepping("\xB0\xB0\xB0\xB0", "\xB0", vorpek::Comparison::kExact);
  stepping.StepOver(stepping.Next());
  EXPECT_EQ(stepping.Next(), 2u);
}

}  // namespace
