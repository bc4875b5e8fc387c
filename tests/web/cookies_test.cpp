/*
 * Checks the cookie text helpers on raw bytes, mostly through tables of rows that feed one
 * parameterised test each. Literals become Text values first, so GBK bytes and control characters
 * reach the helpers unchanged. The merge test needs its own variables because both arguments are
 * rewritten, while the duplicate test checks that its arguments stay as they were. The name and
 * position lookups return results that are compared directly.
 */
#include "utilities/web/cookies.h"

#include <gtest/gtest.h>

#include <string>

namespace vorpek {
namespace {

Text T(std::string_view bytes) { return Text::FromBytes(bytes); }

TextList List(std::initializer_list<const char*> items) {
  TextList list;
  for (const char* item : items) list.push_back(T(item));
  return list;
}

// merged is expected both in the first argument and as the return value. new_cookies_after is the
// second argument after the call, where "x=1; x=2" has become "x=1;x=2".
struct MergeRow {
  const char* cookies;
  const char* new_cookies;
  const char* merged;
  const char* new_cookies_after;
};

// GoogleTest finds this overload through the row's namespace and uses it to label rows. Without it
// a failure would show the bytes of the struct.
void PrintTo(const MergeRow& row, std::ostream* out) {
  *out << '"' << row.cookies << "\" + \"" << row.new_cookies << '"';
}

class MergeCookiesTest : public testing::TestWithParam<MergeRow> {};

TEST_P(MergeCookiesTest, RewritesBothVariables) {
  const MergeRow& row = GetParam();
  Text cookies = T(row.cookies);
  Text new_cookies = T(row.new_cookies);

  const Text returned = MergeCookies(cookies, new_cookies);

  EXPECT_EQ(cookies.view(), row.merged);
  EXPECT_EQ(returned, cookies);
  EXPECT_EQ(new_cookies.view(), row.new_cookies_after);
}

// New items come first, then the old ones whose names are not taken: "a=1; b=2" with "b=3" gives
// "b=3; a=1". Old items sharing a name shrink to the first, but new ones only when wholly equal,
// so "x=1; x=2" keeps both. The lower-case value "deleted" removes an item. Empty items inside the
// text count as items too, so "a;;;b" keeps one of its two.
INSTANTIATE_TEST_SUITE_P(
    DocumentedMerges, MergeCookiesTest,
    testing::Values(
        MergeRow{"a=1; b=2", "b=3", "b=3; a=1", "b=3"},
        MergeRow{"a=1; b=2", "b=deleted", "a=1", "b=deleted"}, MergeRow{"a=1; a=2", "", "a=1", ""},
        MergeRow{"", "x=1; x=2", "x=1; x=2", "x=1;x=2"}, MergeRow{"", "x=1; x=1", "x=1", "x=1;x=1"},
        MergeRow{"a=1", "a=1", "a=1", "a=1"}, MergeRow{"SID=1", "sid=2", "sid=2; SID=1", "sid=2"},
        MergeRow{"q = a b", "", "q=ab", ""},
        MergeRow{"flag; c=1", "flag=on", "flag=on; c=1", "flag=on"},
        MergeRow{"x=DELETED", "", "x=DELETED", ""}, MergeRow{"x=deleted", "", "", ""},
        MergeRow{"", "", "", ""}, MergeRow{"a=0", "b=3; c=4", "b=3; c=4; a=0", "b=3;c=4"},
        MergeRow{"a=1;;b=2", "", "a=1; ; b=2", ""}, MergeRow{"a;;;b", "", "a; ; b", ""},
        MergeRow{"", ";a=1", "; a=1", ";a=1"}));

// Both items of "=x; =y" have the empty name, so the second goes as a repeat. A bare "deleted" has
// no "=" and therefore no value, so it stays.
INSTANTIATE_TEST_SUITE_P(
    StrayBytes, MergeCookiesTest,
    testing::Values(
        // Separators with and without blanks, trailing and doubled semicolons.
        MergeRow{" a=1 ;b=2;  c=3 ; ", "", "a=1; b=2; c=3", ""},
        MergeRow{"a=1;", "b=2;", "b=2; a=1", "b=2;"}, MergeRow{";", ";", "", ";"},
        MergeRow{";;", "", "", ""}, MergeRow{"a=1;;", "", "a=1", ""},
        MergeRow{"=x; =y", "", "=x", ""},
        // The value keeps every "=" and is looked at only for the mark.
        MergeRow{"t=a=b==", "", "t=a=b==", ""}, MergeRow{"k=v=deleted", "", "", ""},
        MergeRow{"deleted", "", "deleted", ""},
        MergeRow{"a=1; b=2", "a=deleted; b=deleted", "", "a=deleted;b=deleted"},
        // Tabs, CR and LF are not spaces and stay inside items.
        MergeRow{"a=\t1\r\n", "", "a=\t1\r\n", ""},
        // GBK: the full-width blank goes where a character begins; the same
        // bytes straddling two characters stay.
        MergeRow{"\xC3\xFB=\xD6\xB5\xA1\xA1\xD6\xB5", "", "\xC3\xFB=\xD6\xB5\xD6\xB5", ""},
        MergeRow{"n=\xB0\xA1\xA1\xB0", "", "n=\xB0\xA1\xA1\xB0", ""},
        MergeRow{"\xC3\xFB=1", "\xC3\xFB=2", "\xC3\xFB=2", "\xC3\xFB=2"}));

struct NameRow {
  const char* item;
  const char* name;
};

class CookieNameTest : public testing::TestWithParam<NameRow> {};

TEST_P(CookieNameTest, IsTheTrimmedPartBeforeTheFirstEquals) {
  EXPECT_EQ(CookieName(T(GetParam().item)).view(), GetParam().name);
}

// An item without "=" is a name as a whole. Trimming takes spaces and the GBK full-width blank but
// leaves a tab.
INSTANTIATE_TEST_SUITE_P(Names, CookieNameTest,
                         testing::Values(NameRow{"=x", ""}, NameRow{" a =1", "a"},
                                         NameRow{"abc", "abc"}, NameRow{"", ""},
                                         NameRow{"a=b=c", "a"}, NameRow{"  ", ""},
                                         NameRow{"\xA1\xA1k\xA1\xA1=v", "k"},
                                         NameRow{"\tk=v", "\tk"}));

// The query is compared with each item's trimmed name, respecting case, so " b =2" answers to "b"
// and no value ever matches. The empty name is found only through "=x"; an empty list does not
// have it.
TEST(CookieListHasNameTest, FindsItemsByName) {
  const TextList list = List({"a=1", "flag", " b =2", "=x"});
  EXPECT_TRUE(CookieListHasName(list, T("a")));
  EXPECT_TRUE(CookieListHasName(list, T("flag")));
  EXPECT_TRUE(CookieListHasName(list, T("b")));
  EXPECT_TRUE(CookieListHasName(list, T("")));
  EXPECT_FALSE(CookieListHasName(list, T("A")));
  EXPECT_FALSE(CookieListHasName(list, T("1")));
  EXPECT_FALSE(CookieListHasName(TextList(), T("")));
  EXPECT_FALSE(CookieListHasName(TextList(), T("a")));
}

struct DuplicateRow {
  const char* text;
  const char* separator;
  const char* result;
};

class RemoveDuplicateItemsTest : public testing::TestWithParam<DuplicateRow> {};

TEST_P(RemoveDuplicateItemsTest, KeepsTheFirstOfEqualItems) {
  const DuplicateRow& row = GetParam();
  const Text text = T(row.text);
  const Text separator = T(row.separator);
  EXPECT_EQ(RemoveDuplicateItems(text, separator).view(), row.result);
  EXPECT_EQ(text.view(), row.text);
  EXPECT_EQ(separator.view(), row.separator);
}

// A trailing separator adds no item: "x,y,,x," splits into x, y, an empty item and x, and dropping
// the second x leaves "x,y,". An empty separator splits nothing, so "a; a" comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Items, RemoveDuplicateItemsTest,
    testing::Values(DuplicateRow{"a; b; a; ", "; ", "a; b"}, DuplicateRow{"", "; ", ""},
                    DuplicateRow{"a; A; a", "; ", "a; A"}, DuplicateRow{"; ; a", "; ", "; a"},
                    DuplicateRow{"x,y,,x,", ",", "x,y,"}, DuplicateRow{"a; a", "", "a; a"},
                    DuplicateRow{"b", "; ", "b"}));

// A missing item gives -1, which is nonzero, so callers must compare the result and not use it as
// a truth value.
TEST(IndexOfTextTest, GivesFirstEqualPositionFromOne) {
  const TextList list = List({"a", "b", "b"});
  EXPECT_EQ(IndexOfText(list, T("b")), 2);
  EXPECT_EQ(IndexOfText(list, T("a")), 1);
  EXPECT_EQ(IndexOfText(list, T("B")), -1);
  EXPECT_EQ(IndexOfText(list, T("")), -1);
  EXPECT_EQ(IndexOfText(List({"x", ""}), T("")), 2);
  EXPECT_EQ(IndexOfText(TextList(), T("a")), -1);
}

}  // namespace
}  // namespace vorpek
