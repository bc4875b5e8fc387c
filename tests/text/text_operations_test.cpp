/*
 * Fixes the behaviour of the text and conversion functions at byte level with literal cases.
 * Lengths and positions count bytes, and positions start at 1; searching, replacing, splitting and
 * trimming step over two-byte characters, while cutting does not. Table rows hold plain bytes that
 * TextOf and ListOf turn into the tested types inside the loops. Non-ASCII bytes in the tables are
 * written as escapes, whereas a literal with _t gives GBK bytes.
 */
#include "utilities/text/text_operations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
// Failures show the bytes, with those outside printable ASCII escaped.
void PrintTo(const Text& text, std::ostream* out) {
  *out << '"';
  for (const char byte : text.view()) {
    // Where char is signed, a byte such as B0 would otherwise be negative, fail the range test for
    // the wrong reason and print as FFFFFFB0.
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F) {
      *out << byte;
      continue;
    }
    // An escape takes four characters and the closing zero, so eight bytes are enough.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
    *out << escaped;
  }
  *out << '"';
}
}  // namespace rt

namespace {

using vorpek::Bytes;
using vorpek::Text;
using vorpek::TextList;

// A plain literal passed here ends at its first zero byte, because std::string_view measures it
// that way. Cases with zero bytes must give the length themselves.
Text TextOf(std::string_view bytes) { return Text::FromBytes(bytes); }

TextList ListOf(const std::vector<std::string_view>& items) {
  TextList list;
  for (const std::string_view item : items) list.push_back(TextOf(item));
  return list;
}

TEST(TextLengthTest, CountsBytes) {
  EXPECT_EQ(vorpek::TextLength(Text()), 0);
  EXPECT_EQ(vorpek::TextLength(TextOf("ab")), 2);
  // Two characters of two bytes each, so the length is 4 and not 2.
  EXPECT_EQ(vorpek::TextLength("中文"_t), 4);
}

TEST(TextCuttingTest, CountsBytesAndClampsAtTheEnds) {
  struct Row {
    int n;
    std::string_view left;
    std::string_view right;
  };
  // Counts of zero or less give an empty text, and counts above 3 give the whole one. INT_MAX
  // checks that clamping holds at the largest count too.
  const Row rows[] = {{-1, "", ""},      {0, "", ""},       {2, "ab", "bc"},
                      {3, "abc", "abc"}, {5, "abc", "abc"}, {INT_MAX, "abc", "abc"}};
  for (const Row& row : rows) {
    EXPECT_EQ(vorpek::TextLeft(TextOf("abc"), row.n), TextOf(row.left)) << row.n;
    EXPECT_EQ(vorpek::TextRight(TextOf("abc"), row.n), TextOf(row.right)) << row.n;
  }
  // Cutting counts bytes, so it may halve a two-byte character.
  EXPECT_EQ(vorpek::TextLeft("中文"_t, 3), TextOf("\xD6\xD0\xCE"));
}

// A start below 1 gives nothing here and is not moved to the first byte, unlike the start of
// FindText.
TEST(TextCuttingTest, MiddleIsEmptyOutsideTheTextAndShortenedAtItsEnd) {
  struct Row {
    int start;
    int n;
    std::string_view expected;
  };
  // In "abcdef" a start of 5 with 10 bytes wanted gives the two that are left, "ef". Byte 6 is the
  // last valid start and 7 is already outside. With start 1 and INT_MAX bytes, start + n would
  // overflow an int, so the row guards how the end is worked out.
  const Row rows[] = {
      {5, 10, "ef"},   {0, 3, ""},  {7, 1, ""},       {-3, 2, ""},   {6, 1, "f"},
      {2, 0, ""},      {2, -1, ""}, {1, 6, "abcdef"}, {2, 3, "bcd"}, {1, INT_MAX, "abcdef"},
      {INT_MAX, 1, ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(vorpek::TextMiddle(TextOf("abcdef"), row.start, row.n), TextOf(row.expected))
        << row.start << ", " << row.n;
  }
}

// Used for both search directions, which read start differently: FindText begins at that byte,
// while FindTextReverse searches only the bytes before it. The expected position counts from 1,
// with -1 for no match.
struct FindRow {
  std::string_view text;
  std::string_view sought;
  std::optional<int> start;
  bool ignore_case;
  int expected;
};

TEST(FindTextTest, FollowsTheCharacterScan) {
  // A candidate begins a character when the number of lead bytes directly before it is even. Of
  // four B0 and an "a", the last B0 has three before it, so it is a second byte and "\xB0" "a" is
  // not found; with three B0 the last has two before it and matches at 3. Some literals are split
  // because a hex escape takes in each hex digit that follows: \xA1A would be one escape, not A1
  // and the letter A.
  const FindRow rows[] = {
      // An empty sought text is found at 1 while the searched part has a byte.
      {"abc", "", 3, false, 1},
      {"abc", "", 4, false, -1},
      {"abc", "", std::nullopt, false, 1},
      {"", "", std::nullopt, false, -1},
      // Start left out, 0 or negative: from byte 1; past the end: nothing.
      {"abcabc", "a", 0, false, 1},
      {"abcabc", "a", -5, false, 1},
      {"abcabc", "a", std::nullopt, false, 1},
      {"abc", "a", 4, false, -1},
      {"abcabc", "c", 4, false, 6},
      {"abcabc", "abc", 2, false, 4},
      {"abcabc", "abc", 5, false, -1},
      {"abc", "abcd", std::nullopt, false, -1},
      {"", "a", std::nullopt, false, -1},
      // A two-byte character and A: its second byte and A are stepped over
      // from 1, but found from 2, where the scan takes byte 2 as a start.
      {"\xB0\xA1"
       "A",
       "\xA1"
       "A",
       1, false, -1},
      {"\xB0\xA1"
       "A",
       "\xA1"
       "A",
       2, false, 2},
      {"\xB0\x41\x41", "AA", std::nullopt, false, -1},
      {"\xB0\x41\x41", "AA", 2, false, 2},
      // "中文" holds the bytes of "形" across its two characters.
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", std::nullopt, false, -1},
      {"\xD6\xD0\xCE\xC4", "\xCE\xC4", std::nullopt, false, 3},
      {"x\xD6\xD0\xD0\xCE", "\xD0\xCE", std::nullopt, false, 4},
      // Only the run of lead bytes before a candidate decides.
      {"\xB0\xB0\xB0\xB0"
       "a",
       "\xB0"
       "a",
       std::nullopt, false, -1},
      {"\xB0\xB0\xB0"
       "a",
       "\xB0"
       "a",
       std::nullopt, false, 3},
      // A lead byte that ends the text is a character of its own.
      {"ab\xB0", "\xB0", std::nullopt, false, 3},
      {"\xC1\xB0\xB0", "\xB0", std::nullopt, false, 3},
      // Ignoring case folds ASCII letters of every byte, second bytes too.
      {"Hello", "hELLO", std::nullopt, true, 1},
      {"Hello", "hELLO", std::nullopt, false, -1},
      {"\xB0\x41", "\xB0\x61", std::nullopt, true, 1},
      {"\xB0\x41", "\xB0\x61", std::nullopt, false, -1},
      {"x\xB0\x41", "\xB0\x61", std::nullopt, true, 2},
      // No byte but letters is folded: 0x40 and 0x60, 0x5B and 0x7B differ.
      {"@[", "`{", std::nullopt, true, -1},
      {"\xC1", "\xE1", std::nullopt, true, -1},
  };
  // A start left out is shown as 0 in the failure message.
  for (const FindRow& row : rows) {
    EXPECT_EQ(vorpek::FindText(TextOf(row.text), TextOf(row.sought), row.start, row.ignore_case),
              row.expected)
        << testing::PrintToString(TextOf(row.text)) << " "
        << testing::PrintToString(TextOf(row.sought)) << " from " << row.start.value_or(0);
  }
}

TEST(FindTextTest, FindsChineseTextInGbk) {
  const Text page = "<title>价格：１２元 中文</title>"_t;
  // The text before 中文 is 20 bytes long: 7 for the tag, 12 for six two-byte characters and 1 for
  // the space. The expected position is therefore 21.
  EXPECT_EQ(vorpek::FindText(page, "中文"_t), vorpek::TextLength("<title>价格：１２元 "_t) + 1);
  // The bytes of 形, D0 CE, do stand in the page, as the second byte of 中 and the first of 文, so a
  // plain byte search would find them.
  EXPECT_EQ(vorpek::FindText(page, "形"_t), -1);
  // The closing tag is 8 bytes long and ends the page, so it begins at the length minus 7.
  EXPECT_EQ(vorpek::FindText(page, "</TITLE>"_t, std::nullopt, true), vorpek::TextLength(page) - 7);
}

TEST(FindTextReverseTest, FindsTheLastOccurrenceBeforeStart) {
  // Start is a limit that the match may not reach: in "a/b/c" a start of 4 leaves "a/b" and gives
  // 2. A start of 0 or 1 leaves nothing to search, whereas in FindText 0 means the first byte; a
  // start left out searches the whole text.
  const FindRow rows[] = {
      {"a/b/c", "/", std::nullopt, false, 4},
      {"a/b/c", "/", 5, false, 4},
      {"a/b/c", "/", 4, false, 2},
      {"a/b/c", "/", 1, false, -1},
      {"a/b/c", "/", 0, false, -1},
      {"a/b/c", "/", 100, false, 4},
      // The occurrence must end before start.
      {"ab/", "/", 4, false, 3},
      {"ab/", "/", 3, false, -1},
      {"abcd", "bc", 4, false, 2},
      {"abcd", "bc", 3, false, -1},
      // Overlapping occurrences count.
      {"aaa", "aa", std::nullopt, false, 2},
      {"aaaa", "aa", std::nullopt, false, 3},
      // An empty sought text: 1 while the searched part has a byte.
      {"abc", "", std::nullopt, false, 1},
      {"abc", "", 2, false, 1},
      {"abc", "", 1, false, -1},
      {"", "", std::nullopt, false, -1},
      {"", "a", std::nullopt, false, -1},
      // The scan runs from byte 1, so a second byte is never a match.
      {"/\xB0/", "/", std::nullopt, false, 1},
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", std::nullopt, false, -1},
      {"\xB0\xB0\xB0", "\xB0", std::nullopt, false, 3},
      {"A/a", "a", std::nullopt, true, 3},
      {"A/a", "A", std::nullopt, true, 3},
      {"A/a", "A", std::nullopt, false, 1},
      {"\xB0\x61/", "\xB0\x41", std::nullopt, true, 1},
  };
  for (const FindRow& row : rows) {
    EXPECT_EQ(
        vorpek::FindTextReverse(TextOf(row.text), TextOf(row.sought), row.start, row.ignore_case),
        row.expected)
        << testing::PrintToString(TextOf(row.text)) << " "
        << testing::PrintToString(TextOf(row.sought)) << " before " << row.start.value_or(0);
  }
  // The forward search of the same text gives the first of the two overlapping matches, where the
  // reverse search gives 2.
  EXPECT_EQ(vorpek::FindText(TextOf("aaa"), TextOf("aa")), 1);
}

TEST(ReplaceTextTest, ReplacesLeftToRightWithoutOverlap) {
  struct Row {
    std::string_view text;
    std::string_view sought;
    // Left out and empty are separate inputs with the same effect: both delete the match.
    std::optional<std::string_view> replacement;
    std::optional<int> start;
    std::optional<int> count;
    // The opposite sense of the ignore_case flag in FindRow, so a value must not be carried over
    // from one table to the other.
    bool case_sensitive;
    std::string_view expected;
  };
  // The start decides where characters begin. In B0 A1 A1 A1 a start of 2 makes bytes 2 and 3 the
  // match and leaves the last A1; from 1, the pair B0 A1 is stepped over and bytes 3 and 4 match.
  // With start 2 and count 1, "abab" keeps its first "a", steps over "b" and replaces the second
  // "ab".
  const Row rows[] = {
      {"aaaa", "aa", "b", std::nullopt, std::nullopt, true, "bb"},
      {"aaa", "aa", "b", std::nullopt, std::nullopt, true, "ba"},
      // The flag's sense: false ignores case, true compares exactly.
      {"X", "x", "y", std::nullopt, std::nullopt, false, "y"},
      {"X", "x", "y", std::nullopt, std::nullopt, true, "X"},
      {"\xB0\x61", "\xB0\x41", "z", std::nullopt, std::nullopt, false, "z"},
      {"\xB0\x61", "\xB0\x41", "z", std::nullopt, std::nullopt, true, "\xB0\x61"},
      // From a start, the bytes before it are kept as they are.
      {"abab", "ab", "x", 3, std::nullopt, true, "abx"},
      {"abab", "ab", "x", 0, std::nullopt, true, "xx"},
      {"abab", "ab", "x", -3, std::nullopt, true, "xx"},
      {"abab", "ab", "x", 4, std::nullopt, true, "abab"},
      {"abab", "ab", "x", 5, std::nullopt, true, "abab"},
      {"\xB0\xA1\xA1\xA1", "\xA1\xA1", "x", 2, std::nullopt, true, "\xB0x\xA1"},
      {"\xB0\xA1\xA1\xA1", "\xA1\xA1", "x", 1, std::nullopt, true, "\xB0\xA1x"},
      // Left out, the replacement deletes.
      {"a-b-c", "-", std::nullopt, std::nullopt, std::nullopt, true, "abc"},
      // Count: 0 changes nothing, negative limits nothing.
      {"aaa", "a", "b", std::nullopt, 0, true, "aaa"},
      {"aaa", "a", "b", std::nullopt, 1, true, "baa"},
      {"aaa", "a", "b", std::nullopt, 2, true, "bba"},
      {"aaa", "a", "b", std::nullopt, 5, true, "bbb"},
      {"aaa", "a", "b", std::nullopt, -1, true, "bbb"},
      {"abab", "ab", "x", 2, 1, true, "abx"},
      // Replacement text is never searched again.
      {"aa", "a", "aa", std::nullopt, std::nullopt, true, "aaaa"},
      {"abc", "b", "bb", std::nullopt, std::nullopt, false, "abbc"},
      {"ab", "ab", "aab", std::nullopt, std::nullopt, true, "aab"},
      // The scan steps over two-byte characters.
      {"\xB0\x41\x41", "AA", "x", std::nullopt, std::nullopt, true, "\xB0\x41\x41"},
      {"\xB0\x41\x41", "A", "x", std::nullopt, std::nullopt, true, "\xB0\x41x"},
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", "x", std::nullopt, std::nullopt, true, "\xD6\xD0\xCE\xC4"},
      // A lead byte that ends the text stays.
      {"ab\xB0", "b", "c", std::nullopt, std::nullopt, true, "ac\xB0"},
      {"a\xB0", "\xB0", "c", std::nullopt, std::nullopt, true, "ac"},
      {"\xB0\xB0\xB0", "\xB0", "c", std::nullopt, std::nullopt, true, "ccc"},
      {"\xB0\xB0\xB0", "\xB0\xB0", "c", std::nullopt, std::nullopt, true, "c\xB0"},
      // Nothing to do.
      {"", "a", "b", std::nullopt, std::nullopt, true, ""},
      {"abc", "", "b", std::nullopt, std::nullopt, true, "abc"},
      {"abc", "abcd", "b", std::nullopt, std::nullopt, true, "abc"},
      {"a", "a", "", std::nullopt, std::nullopt, true, ""},
  };
  for (const Row& row : rows) {
    std::optional<Text> replacement;
    // Converted only when present, so that a missing replacement reaches ReplaceText as missing
    // and not as an empty text.
    if (row.replacement) replacement = TextOf(*row.replacement);
    EXPECT_EQ(vorpek::ReplaceText(TextOf(row.text), TextOf(row.sought), replacement, row.start,
                                  row.count, row.case_sensitive),
              TextOf(row.expected))
        << testing::PrintToString(TextOf(row.text)) << " "
        << testing::PrintToString(TextOf(row.sought));
  }
}

TEST(SplitTextTest, MakesTheItemsBetweenSeparators) {
  struct Row {
    std::string_view text;
    std::string_view separator;
    // Left out or negative, it sets no limit; 0 gives an empty list, even with an empty separator.
    std::optional<int> maximum;
    std::vector<std::string_view> expected;
  };
  // A separator ends an item, so "a;;b;" makes three items and none after the last ";". An
  // incomplete separator at the end stays as text, as "</li" does. In "aaa" the separator "aa"
  // closes an empty item, and the "a" left over is the second.
  const Row rows[] = {
      {"a;;b;", ";", std::nullopt, {"a", "", "b"}},
      {";a", ";", std::nullopt, {"", "a"}},
      {";", ";", std::nullopt, {""}},
      {";;", ";", std::nullopt, {"", ""}},
      {"", ";", std::nullopt, {}},
      {"", "", std::nullopt, {}},
      {"a;b", "", std::nullopt, {"a;b"}},
      {"abc", ";", std::nullopt, {"abc"}},
      {"a</li>b</li>", "</li>", std::nullopt, {"a", "b"}},
      {"a</li></li", "</li>", std::nullopt, {"a", "</li"}},
      // Separators do not overlap.
      {"aaa", "aa", std::nullopt, {"", "a"}},
      // The separator is never found on a second byte.
      {"\xB0;a;b", ";", std::nullopt, {"\xB0;a", "b"}},
      {"a;\xB0", ";", std::nullopt, {"a", "\xB0"}},
      // A maximum keeps the first items and drops the rest.
      {"a;b;c", ";", 2, {"a", "b"}},
      {"a;b;c", ";", 3, {"a", "b", "c"}},
      {"a;b;c", ";", 9, {"a", "b", "c"}},
      {"a;b;c", ";", 0, {}},
      {"a;b;c", ";", -1, {"a", "b", "c"}},
      {"a;b;c", "", 1, {"a;b;c"}},
      {"a;b;c", "", 0, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vorpek::SplitText(TextOf(row.text), TextOf(row.separator), row.maximum),
              ListOf(row.expected))
        << testing::PrintToString(TextOf(row.text));
  }
}

TEST(SpacesTest, TrimAndStripRemoveAsciiAndFullWidthSpaces) {
  struct Row {
    std::string_view text;
    std::string_view trimmed;
    std::string_view stripped;
  };
  // Only 0x20 and the pair A1 A1 count as spaces, so tabs and line ends stay. In "x\xB0" followed
  // by two blanks, the first blank belongs to the character that B0 begins and only the second is
  // removed. In B0 A1 A1 A1 A1 the pair in the middle is a space; trimming keeps it because a lone
  // A1 follows, and stripping takes it out.
  const Row rows[] = {
      {" \ta b\r\n ", "\ta b\r\n", "\tab\r\n"},
      {"\xA1\xA1 a b\xA1\xA1 ", "a b", "ab"},
      {"  \xA1\xA1 ", "", ""},
      {"", "", ""},
      {"abc", "abc", "abc"},
      {"\xA1\xA1\xA1\xA1x", "x", "x"},
      // An A1 that is a second byte, or begins a character with another
      // second byte, is no space; nor is a 0x20 that is a second byte.
      {"\xA1\xA1\xA1x", "\xA1x", "\xA1x"},
      {"\xB0\xA1\xA1", "\xB0\xA1\xA1", "\xB0\xA1\xA1"},
      {"\xB0\xA1\xA1\xA1", "\xB0\xA1", "\xB0\xA1"},
      {"\xB0\xA1\xA1\xA1\xA1", "\xB0\xA1\xA1\xA1\xA1", "\xB0\xA1\xA1"},
      {"\xB0 ", "\xB0 ", "\xB0 "},
      {"x\xB0  ", "x\xB0 ", "x\xB0 "},
      {"  \xB0", "\xB0", "\xB0"},
      {"\xA1", "\xA1", "\xA1"},
      {" \xA1", "\xA1", "\xA1"},
      {"\xD6\xD0 \xA1\xA1\xCE\xC4", "\xD6\xD0 \xA1\xA1\xCE\xC4", "\xD6\xD0\xCE\xC4"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vorpek::TrimSpaces(TextOf(row.text)), TextOf(row.trimmed))
        << testing::PrintToString(TextOf(row.text));
    EXPECT_EQ(vorpek::StripSpaces(TextOf(row.text)), TextOf(row.stripped))
        << testing::PrintToString(TextOf(row.text));
  }
}

// Unlike a search that ignores case, which folds second bytes too, lowering must leave them alone:
// changing 41 to 61 after B0 would make another character.
TEST(LowerTextTest, LowersAsciiCapitalsOfSingleByteCharactersOnly) {
  struct Row {
    std::string_view text;
    std::string_view expected;
  };
  // In B0 41 51 the byte 41 belongs to B0 and stays, while 51, the letter Q, stands alone and
  // becomes q.
  const Row rows[] = {
      {"ABC xyZ@[", "abc xyz@["},
      {"\xB0\x41Q", "\xB0\x41q"},
      {"\xB0\x61", "\xB0\x61"},
      {"A\xC1", "a\xC1"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vorpek::LowerText(TextOf(row.text)), TextOf(row.expected));
  }
}

TEST(ConversionTest, ToTextGivesDecimalsAndBytesUpToTheFirstZero) {
  EXPECT_EQ(vorpek::ToText(-12), TextOf("-12"));
  EXPECT_EQ(vorpek::ToText(0), TextOf("0"));
  EXPECT_EQ(vorpek::ToText(1000), TextOf("1000"));
  EXPECT_EQ(vorpek::ToText(INT_MAX), TextOf("2147483647"));
  // INT_MIN has no positive counterpart in an int, so a conversion that first negates the number
  // would overflow here.
  EXPECT_EQ(vorpek::ToText(INT_MIN), TextOf("-2147483648"));
  // The length 4 is given so that the zero byte and the "c" after it are part of the input; the
  // result must stop before them.
  EXPECT_EQ(vorpek::ToText(Bytes(std::string_view("ab\0c", 4))), TextOf("ab"));
  EXPECT_EQ(vorpek::ToText(Bytes(std::string_view("\xB0\xA1x"))), TextOf("\xB0\xA1x"));
  EXPECT_EQ(vorpek::ToText(Bytes(std::string_view("\0a", 2))), Text());
  EXPECT_EQ(vorpek::ToText(Bytes()), Text());
}

TEST(ConversionTest, ToIntegerReadsSignAndDigitsWithFullWidthForms) {
  struct Row {
    std::string_view text;
    int expected;
  };
  // A full-width form is A3 followed by the ASCII code plus 0x80: B1 is 0x31, the digit 1, and AD
  // is 0x2D, the minus. Both widths may be mixed, so 1, A3 B2, 3 reads as 123. Leading spaces are
  // skipped, but a digit must follow the sign directly, which is why "- 5" and "--5" give 0.
  // Reading stops at the first other character, and values beyond the int range become INT_MAX or
  // INT_MIN.
  const Row rows[] = {
      {"  -42px", -42},
      {"\xD6\xD0"
       "1",
       0},                       // begins with a Chinese character
      {"\xA3\xB1\xA3\xB2", 12},  // full-width 1 and 2
      {"", 0},
      {"+7", 7},
      {"007", 7},
      {"\xA3\xAD"
       "5",
       -5},                     // full-width minus
      {"\xA3\xAB\xA3\xB5", 5},  // full-width plus and 5
      {"\xA1\xA1"
       "3",
       3},  // full-width space
      {"\t\n\v\f\r 9", 9},
      {"- 5", 0},
      {"--5", 0},
      {"12abc34", 12},
      {"1\xA3\xB2"
       "3",
       123},
      {"abc", 0},
      {"\xA3", 0},
      {"\xA3\xA0"
       "1",
       0},  // A3 A0 is no full-width form
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vorpek::ToInteger(TextOf(row.text)), row.expected)
        << testing::PrintToString(TextOf(row.text));
  }
  // The same full-width digits as in the table, here from a _t literal.
  EXPECT_EQ(vorpek::ToInteger("１２"_t), 12);
}

TEST(ConversionTest, BytesAndCharacters) {
  EXPECT_EQ(vorpek::ToBytes(TextOf("ab")), Bytes("ab"));
  EXPECT_EQ(vorpek::ToBytes(Text()).size(), 0u);
  EXPECT_EQ(vorpek::CharFromCode(0x41), TextOf("A"));
  // Only the low byte of the code counts: 0x141 leaves 0x41, the letter A.
  EXPECT_EQ(vorpek::CharFromCode(0x141), TextOf("A"));
  EXPECT_EQ(vorpek::CharFromCode(0xB0), TextOf("\xB0"));
  // Code 0 gives an empty text and not a text holding one zero byte.
  EXPECT_EQ(vorpek::CharFromCode(0), Text());
  EXPECT_EQ(vorpek::BlankText(3), TextOf("   "));
  EXPECT_EQ(vorpek::BlankText(0), Text());
  // A negative count is treated like 0, here and in ZeroBytes below.
  EXPECT_EQ(vorpek::BlankText(-2), Text());
  EXPECT_EQ(vorpek::ZeroBytes(3), Bytes(std::string_view("\0\0\0", 3)));
  EXPECT_EQ(vorpek::ZeroBytes(-1), Bytes());
  // Zero bytes count in Bytes, whereas ToText stops at the first one.
  EXPECT_EQ(vorpek::BytesLength(Bytes(std::string_view("a\0b", 3))), 3);
  EXPECT_EQ(vorpek::BytesLength(Bytes()), 0);
  const Bytes buffer(std::string_view("a\0bc", 4));
  // The cut keeps the zero byte as data. A count beyond the size, as in the next case, gives the
  // whole buffer.
  EXPECT_EQ(vorpek::BytesLeft(buffer, 2), Bytes(std::string_view("a\0", 2)));
  EXPECT_EQ(vorpek::BytesLeft(buffer, 9), buffer);
  EXPECT_EQ(vorpek::BytesLeft(buffer, 0), Bytes());
  EXPECT_EQ(vorpek::BitOr({1, 2, 4}), 7);
  // The shared bit tells OR from addition: a sum would be 0x40.
  EXPECT_EQ(vorpek::BitOr({0x10, 0x30}), 0x30);
}

TEST(TextValueTest, EqualityAndConcatenation) {
  // A default-made Text and one made from no bytes are equal, so expected values may use either
  // form.
  EXPECT_EQ(Text(), TextOf(""));
  EXPECT_NE(TextOf("abc"), TextOf("ABC"));
  // An empty Text in the middle adds nothing, neither a byte nor a break.
  EXPECT_EQ(TextOf("ab") + Text() + TextOf("c"), TextOf("abc"));
  EXPECT_EQ(Text() + Text(), Text());
}

}  // namespace
