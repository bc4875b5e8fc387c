/*
 * Pins four text functions through tables of cases: the first text between two markers, all texts
 * between them, replacement in pairs, and what follows the last separator. Each row holds the
 * arguments and the expected result, and one parameterized test per table turns the strings into
 * Text and makes the call. An optional left empty is passed on as absent, so such rows test the
 * function's own default, which can differ from an explicit 0 or false. Positions are byte
 * positions counted from 1, and markers must match whole GBK characters.
 */
#include "utilities/text/extraction.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vorpek::Text;
using vorpek::TextList;

// Takes the bytes as they are. Chinese written in a plain literal would stay UTF-8, so the rows
// use _t or hex escapes where GBK matters.
Text T(std::string_view bytes) { return Text::FromBytes(bytes); }

// Plain strings let a whole list be compared at once and print readably when a test fails.
std::vector<std::string> Strings(const TextList& items) {
  std::vector<std::string> strings;
  for (const Text& item : items) strings.emplace_back(item.view());
  return strings;
}

// An absent start searches from the beginning and an absent ignore_case compares exactly. An empty
// expected string stands both for markers not found and for markers that touch.
struct BetweenCase {
  const char* name;
  std::string source;
  std::string left;
  std::string right;
  std::optional<int> start;
  std::optional<bool> ignore_case;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const BetweenCase& c, std::ostream* out) { *out << c.name; }

class TextBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, GivesTheFirstTextBetweenTheMarkers) {
  const BetweenCase& c = GetParam();
  EXPECT_EQ(
      std::string(
          vorpek::TextBetween(T(c.source), T(c.left), T(c.right), c.start, c.ignore_case).view()),
      c.expected);
}

// Stands for a double quote when it is part of a marker: "href=" followed by this word finds
// href=" in the source. In the source itself the word has no such meaning, so there it is not
// matched by a marker made of it.
const std::string kQuote = std::string("#") + std::string("引号"_t.view());

// The right marker is sought only after the left one ends. In "aXa" the left marker "aX" takes
// bytes 1 and 2, leaving "a", so "Xa" is not found and the result is empty. With start 2, "[a][b]"
// is searched from the "a", the next "[" is byte 4, and the result is "b". A start of 0 counts as
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    ::testing::Values(
        BetweenCase{"FirstPair", "<b>x</b><b>y</b>", "<b>", "</b>", {}, {}, "x"},
        BetweenCase{"RightSoughtOnlyAfterLeft", "a1b2a", "b", "a", {}, {}, "2"},
        BetweenCase{"KeepsSpaces", "[ x ]", "[", "]", {}, {}, " x "},
        BetweenCase{"MissingLeft", "abc", "z", "c", {}, {}, ""},
        BetweenCase{"NoRightAfterLeft", "]a[b", "[", "]", {}, {}, ""},
        BetweenCase{"MarkersTouch", "x[]y", "[", "]", {}, {}, ""},
        BetweenCase{"OverlappingRightIgnored", "aXa", "aX", "Xa", {}, {}, ""},
        BetweenCase{"InnerLeftIsPartOfText", "[a[b]", "[", "]", {}, {}, "a[b"},
        BetweenCase{"StartSkipsEarlierLeft", "[a][b]", "[", "]", 2, {}, "b"},
        BetweenCase{"StartZeroIsByteOne", "[a][b]", "[", "]", 0, {}, "a"},
        BetweenCase{
            "IgnoreCaseFindsCapitals", "<TITLE>T</TITLE>", "<title>", "</title>", {}, true, "T"},
        BetweenCase{"ExactByDefault", "<TITLE>T</TITLE>", "<title>", "</title>", {}, {}, ""},
        BetweenCase{"ExactWhenFalse", "<TITLE>T</TITLE>", "<title>", "</title>", {}, false, ""},
        BetweenCase{"QuoteWordInLeft", "<a href=\"u\">", "href=" + kQuote, kQuote, {}, {}, "u"},
        BetweenCase{"QuoteWrittenPlainly", "<a href=\"u\">", "href=\"", "\"", {}, {}, "u"},
        BetweenCase{"QuoteWordInSourceNotMatched",
                    "x" + kQuote + "y" + kQuote + "z",
                    kQuote,
                    kQuote,
                    {},
                    {},
                    ""},
        // 宝贝 is B1 A6 B1 B4: the bytes A6 B1 straddle two characters.
        BetweenCase{"NoMatchAcrossCharacters",
                    std::string("宝贝x]"_t.view()),
                    "\xA6\xB1",
                    "]",
                    {},
                    {},
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The defaults let a row stop after its last interesting field, and {} inside a row keeps that
// argument absent. The flag here is case_sensitive, the reverse of ignore_case above, and the
// default differs too: this function ignores case unless told otherwise.
struct ExtractCase {
  const char* name;
  std::string source;
  std::string left;
  std::string right;
  std::vector<std::string> expected;
  std::optional<bool> case_sensitive = std::nullopt;
  std::optional<int> maximum_length = std::nullopt;
  std::optional<Text> prefix = std::nullopt;
  std::optional<Text> suffix = std::nullopt;
  std::optional<bool> keep_left = std::nullopt;
  std::optional<bool> keep_right = std::nullopt;
  std::optional<int> start = std::nullopt;
};

void PrintTo(const ExtractCase& c, std::ostream* out) { *out << c.name; }

class ExtractAllBetweenTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractAllBetweenTest, CollectsTheItemsInSourceOrder) {
  const ExtractCase& c = GetParam();
  // The old entry must be gone afterwards, even in the rows that find nothing: the list is
  // replaced, not added to.
  TextList items = {T("stale")};
  const int count = vorpek::ExtractAllBetween(T(c.source), T(c.left), T(c.right), items,
                                              c.case_sensitive, c.maximum_length, c.prefix,
                                              c.suffix, c.keep_left, c.keep_right, c.start);
  EXPECT_EQ(Strings(items), c.expected);
  // The return value counts the items kept, not the pairs of markers found.
  EXPECT_EQ(count, static_cast<int>(items.size()));
}

// A maximum of 3 keeps "ab" and drops "abc": the length must stay below the limit. Kept markers
// count towards it, so with a maximum of 4 "[ab]" goes and "[a]" stays. Trimming also removes the
// full-width space A1 A1, and it comes before the prefix, so "[ ]" with prefix "p" gives "p" and
// is not dropped as empty. Kept markers are written as passed: "<LI>x</LI>" gives "<li>x</li>".
// The split literal keeps the "b" from being read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractAllBetweenTest,
    ::testing::Values(
        ExtractCase{"DuplicatesStay", "[a][b][a]", "[", "]", {"a", "b", "a"}},
        ExtractCase{"SpacesOnlyItemDropped", "[ ][x]", "[", "]", {"x"}},
        ExtractCase{"ItemsTrimmed",
                    "[ a ][\xA1\xA1"
                    "b\xA1\xA1]",
                    "[",
                    "]",
                    {"a", "b"}},
        ExtractCase{"InnerLeftBelongsToItem", "[a[b]", "[", "]", {"a[b"}},
        ExtractCase{"SecondRightIgnored", "[a]]", "[", "]", {"a"}},
        ExtractCase{"UnclosedLastItem", "[a][b", "[", "]", {"a"}},
        ExtractCase{"NoLeftMarker", "abc", "[", "]", {}},
        ExtractCase{"IgnoresCaseByDefault", "<LI>x</LI>", "<li>", "</li>", {"x"}},
        ExtractCase{"CaseSensitiveWhenAsked", "<LI>x</LI><li>y</li>", "<li>", "</li>", {"y"}, true},
        ExtractCase{"ItemAsLongAsMaximumDropped", "[ab][abc]", "[", "]", {"ab"}, {}, 3},
        // The dropped item moves the search to its right marker, past the
        // inner "[" that would have started "bc".
        ExtractCase{"DroppedItemAdvancesToRight", "[a[bc]", "[", "]", {}, {}, 4},
        ExtractCase{
            "PrefixAndSuffix", "[//a]", "[", "]", {"http://a.jpg"}, {}, {}, T("http:"), T(".jpg")},
        ExtractCase{"TrimmedBeforePrefix", "[ ]", "[", "]", {"p"}, {}, {}, T("p")},
        ExtractCase{"KeepsMarkersAsPassed",
                    "<LI>x</LI>",
                    "<li>",
                    "</li>",
                    {"<li>x</li>"},
                    {},
                    {},
                    {},
                    {},
                    true,
                    true},
        ExtractCase{"KeepsLeftOnly", "[a][b]", "[", "]", {"[a", "[b"}, {}, {}, {}, {}, true},
        ExtractCase{
            "MaximumCountsKeptMarkers", "[ab][a]", "[", "]", {"[a]"}, {}, 4, {}, {}, true, true},
        ExtractCase{"StartPosition", "[a][b]", "[", "]", {"b"}, {}, {}, {}, {}, {}, {}, 2},
        ExtractCase{
            "StartZeroIsByteOne", "[a][b]", "[", "]", {"a", "b"}, {}, {}, {}, {}, {}, {}, 0},
        // After a kept item the next left marker may be its right marker.
        ExtractCase{"RightMarkerStartsNextLeft", "|a|b|", "|", "|", {"a", "b"}},
        // After an empty item the search resumes right after its left
        // marker, so " (" at byte 3, inside the first pair, starts an item.
        ExtractCase{"EmptyItemResumesAfterLeft", " ( (x(", " (", "(", {"x"}},
        // "]" after the lead byte B1 is its second byte, not a marker.
        ExtractCase{"RightMarkerNotASecondByte", "[\xB1]x]", "[", "]", {"\xB1]x"}},
        ExtractCase{"EmptyLeftMarkerFindsNothing", "[a]", "", "]", {}},
        ExtractCase{"EmptyRightMarkerFindsNothing", "[a]", "[", "", {}, {}, {}, T("p")}),
    [](const auto& info) { return std::string(info.param.name); });

// The pairs are flattened into one list, each find text followed by its replacement. An absent
// count replaces every match, while a given 0 replaces none.
struct ReplaceCase {
  const char* name;
  std::string text;
  std::optional<int> count;
  std::optional<int> start;
  std::optional<bool> case_sensitive;
  std::vector<std::optional<std::string>> pairs;  // find 1, replacement 1, ...
  std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class BatchReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(BatchReplaceTest, AppliesThePairsInOrder) {
  const ReplaceCase& c = GetParam();
  // Ten slots make the five pairs the function takes; slots a row does not fill stay absent. The
  // loop writes by index, so a row must not hold more than ten entries.
  std::vector<std::optional<Text>> pairs(10);
  for (std::size_t i = 0; i < c.pairs.size(); ++i) {
    if (c.pairs[i]) pairs[i] = T(*c.pairs[i]);
  }
  // The copy is kept to show at the end that the text passed in has not been changed.
  const Text original = T(c.text);
  const Text text = original;
  // The first find text and replacement are not optional, so an absent one becomes an empty Text;
  // the later ones are passed on as absent.
  const Text result =
      vorpek::BatchReplace(text, c.count, c.start, c.case_sensitive, pairs[0].value_or(Text()),
                           pairs[1].value_or(Text()), pairs[2], pairs[3], pairs[4], pairs[5],
                           pairs[6], pairs[7], pairs[8], pairs[9]);
  EXPECT_EQ(std::string(result.view()), c.expected);
  EXPECT_EQ(text, original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchReplaceTest,
    ::testing::Values(
        ReplaceCase{"LaterPairSeesEarlierOutput", "ab", {}, {}, {}, {"a", "b", "b", "c"}, "cc"},
        ReplaceCase{"IgnoresCaseByDefault", "ABC", {}, {}, {}, {"abc", "x"}, "x"},
        ReplaceCase{"ExactWhenCaseSensitive", "ABC", {}, {}, true, {"abc", "x"}, "ABC"},
        ReplaceCase{"FivePairs",
                    "12345",
                    {},
                    {},
                    {},
                    {"1", "a", "2", "b", "3", "c", "4", "d", "5", "e"},
                    "abcde"},
        ReplaceCase{"CountLimitsEachPair", "aaa", 1, {}, {}, {"a", "b", "a", "c"}, "bca"},
        ReplaceCase{"GivenZeroCountReplacesNothing", "aaa", 0, {}, {}, {"a", "b"}, "aaa"},
        ReplaceCase{"StartKeepsEarlierBytes", "aaa", {}, 2, {}, {"a", "b"}, "abb"},
        ReplaceCase{"StartZeroIsByteOne", "aaa", {}, 0, {}, {"a", "b"}, "bbb"},
        ReplaceCase{"EmptyFindChangesNothing", "abc", {}, {}, {}, {"", "x", "", "y"}, "abc"},
        ReplaceCase{"ReplacementLeftOutDeletes", "abc", {}, {}, {}, {"a", "A", "b"}, "Ac"},
        ReplaceCase{"PageNormalisation",
                    "src=\"//a/x.jpg\" url(//b) HTTPS://c",
                    {},
                    {},
                    {},
                    {"\"//", "\"http://", "(//", "(http://", "https", "http"},
                    "src=\"http://a/x.jpg\" url(http://b) http://c"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here start limits the search from the right: a separator counts only if it ends before that
// byte.
struct AfterLastCase {
  const char* name;
  std::string text;
  std::string separator;
  std::optional<int> start;
  std::optional<bool> ignore_case;
  std::string expected;
};

void PrintTo(const AfterLastCase& c, std::ostream* out) { *out << c.name; }

class TextAfterLastTest : public ::testing::TestWithParam<AfterLastCase> {};

TEST_P(TextAfterLastTest, GivesWhatFollowsTheLastSeparator) {
  const AfterLastCase& c = GetParam();
  EXPECT_EQ(
      std::string(vorpek::TextAfterLast(T(c.text), T(c.separator), c.start, c.ignore_case).view()),
      c.expected);
}

// In "a/b/c" the slashes are bytes 2 and 4. Start 4 shuts out the second, so the first one counts
// and the result is "b/c". Without a start the last byte is not searched, so "a/b/" gives "b/";
// start 5, one past its end, takes in the final slash and gives nothing. A start of 0 finds
// nothing, whereas the other functions read it as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextAfterLastTest,
    ::testing::Values(AfterLastCase{"FileName", "x/y/a.jpg", "/", {}, {}, "a.jpg"},
                      AfterLastCase{"NoSeparator", "a.jpg", "/", {}, {}, ""},
                      AfterLastCase{"LastByteNotSearched", "a/b/", "/", {}, {}, "b/"},
                      AfterLastCase{"OnlyLastByteSeparator", "abc/", "/", {}, {}, ""},
                      AfterLastCase{"TwoByteSeparator", "a--b--c", "--", {}, {}, "c"},
                      AfterLastCase{"GivenStartBeyondTheEnd", "a/b/", "/", 5, {}, ""},
                      AfterLastCase{"GivenStartLimitsSearch", "a/b/c", "/", 4, {}, "b/c"},
                      AfterLastCase{"GivenZeroStartFindsNothing", "a/b", "/", 0, {}, ""},
                      AfterLastCase{"ExactByDefault", "aXbxc", "X", {}, {}, "bxc"},
                      AfterLastCase{"IgnoreCase", "aXbxc", "X", {}, true, "c"},
                      AfterLastCase{"EmptyText", "", "/", {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The result must begin on a whole character, with both GBK bytes of the first one intact.
TEST(TextAfterLastChineseTest, KeepsTwoByteCharacters) {
  EXPECT_EQ(vorpek::TextAfterLast("宝贝/主图.jpg"_t, T("/")), "主图.jpg"_t);
}

}  // namespace
