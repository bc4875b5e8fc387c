#include "utilities/web/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorpek {
namespace {

// Raw bytes as Text, so rows can carry GBK and control bytes as escapes.
Text T(std::string_view bytes) { return Text::FromBytes(bytes); }

struct AddressRow {
  const char* address;
  const char* host;
  const char* host_with_port;
  const char* host_last_two;
  int port;
  const char* path;
};

void PrintTo(const AddressRow& row, std::ostream* out) { *out << '"' << row.address << '"'; }

class AddressSplitting : public testing::TestWithParam<AddressRow> {};

TEST_P(AddressSplitting, GivesHostPortAndPath) {
  const AddressRow& row = GetParam();
  const Text address = T(row.address);
  const Text unchanged = address;

  EXPECT_EQ(UrlHost(address).view(), row.host);
  EXPECT_EQ(UrlHost(address, std::nullopt, true).view(), row.host_with_port);
  EXPECT_EQ(UrlHost(address, true).view(), row.host_last_two);
  EXPECT_EQ(UrlPort(address), row.port);
  EXPECT_EQ(UrlPath(address).view(), row.path);
  EXPECT_EQ(address, unchanged);
}

INSTANTIATE_TEST_SUITE_P(
    DocumentedAddresses, AddressSplitting,
    testing::Values(AddressRow{"HTTPS://Shop.Example.COM/Item/A1.html?ID=7#Top", "shop.example.com",
                               "shop.example.com", "example.com", 443, "/Item/A1.html?ID=7#Top"},
                    AddressRow{"http://a.b.example.com:81/x", "a.b.example.com",
                               "a.b.example.com:81", "example.com", 81, "/x"},
                    AddressRow{"shop.example.com/p/", "shop.example.com", "shop.example.com",
                               "example.com", 80, "/p/"},
                    AddressRow{"example.com", "example.com", "example.com", "example.com", 80, "/"},
                    AddressRow{"https://example.com:444", "example.com", "example.com:444",
                               "example.com", 444, "/"},
                    AddressRow{"example.com?q=1", "example.com?q=1", "example.com?q=1",
                               "example.com?q=1", 80, "/"},
                    AddressRow{"example.com/go?to=http://other.example.org/x", "other.example.org",
                               "other.example.org", "example.org", 80, "/x"},
                    AddressRow{"http://example.com:/x", "example.com",
                               "example.com:", "example.com", 0, "/x"},
                    AddressRow{"http://10.0.0.1:81/Q", "10.0.0.1", "10.0.0.1:81", "0.1", 81, "/Q"},
                    AddressRow{"", "", "", "", 80, "/"}));

INSTANTIATE_TEST_SUITE_P(
    OddAddresses, AddressSplitting,
    testing::Values(
        // No host: "http://" goes in front and the next "/" follows at once.
        AddressRow{"//example.com/x", "", "", "", 80, "//example.com/x"},
        AddressRow{"http:///x", "", "", "", 80, "/x"}, AddressRow{"https://", "", "", "", 443, "/"},
        AddressRow{"/", "", "", "", 80, "/"},
        // A ":" in the path is not a port.
        AddressRow{"http://example.com/a:b", "example.com", "example.com", "example.com", 80,
                   "/a:b"},
        // Ports are read as they stand, out of range or not.
        AddressRow{"http://h:99999/", "h", "h:99999", "h", 99999, "/"},
        AddressRow{"http://h:/", "h", "h:", "h", 0, "/"},
        AddressRow{"http://h:99999999999/", "h", "h:99999999999", "h", 2147483647, "/"},
        AddressRow{"http://h:-5/", "h", "h:-5", "h", -5, "/"},
        AddressRow{"http://h:abc/", "h", "h:abc", "h", 0, "/"},
        AddressRow{"http://h:81:82/", "h", "h:81:82", "h", 82, "/"},
        AddressRow{"https://h:/", "h", "h:", "h", 0, "/"},
        // Letter case: the host is lowered, the path kept, HTTPS counts as https.
        AddressRow{"HTTP://WWW.Example.COM/Path/A.HTML", "www.example.com", "www.example.com",
                   "example.com", 80, "/Path/A.HTML"},
        AddressRow{"Https://Example.com/P", "example.com", "example.com", "example.com", 443, "/P"},
        // A host without "." stays whole with last two labels; a final "."
        // gives no empty label.
        AddressRow{"http://localhost:8080/", "localhost", "localhost:8080", "localhost", 8080, "/"},
        AddressRow{"http://www.example.com./", "www.example.com.", "www.example.com.",
                   "example.com", 80, "/"},
        // A number sign before any "/" stays in the host.
        AddressRow{"example.com#a/b", "example.com#a", "example.com#a", "example.com#a", 80, "/b"},
        // Spaces and control bytes get no special treatment.
        AddressRow{"http://a b.com/x y", "a b.com", "a b.com", "a b.com", 80, "/x y"},
        AddressRow{"http://a\tb.com/\r\n", "a\tb.com", "a\tb.com", "a\tb.com", 80, "/\r\n"},
        AddressRow{" http://h/x", "h", "h", "h", 80, "/x"},
        // GBK: a second byte that looks like a capital stays as it is.
        AddressRow{"http://\x81\x41\xD6\xD0.COM/\xC2\xB7\x41", "\x81\x41\xD6\xD0.com",
                   "\x81\x41\xD6\xD0.com", "\x81\x41\xD6\xD0.com", 80, "/\xC2\xB7\x41"},
        // The path starts at the first "/" from the host's first occurrence on.
        AddressRow{"http://a\x81/b/c", "a\x81/b", "a\x81/b", "a\x81/b", 80, "/c"},
        // The path begins after the host that was read, even when the host
        // text also occurs in the scheme or before an inner address.
        AddressRow{"http://h/x", "h", "h", "h", 80, "/x"},
        AddressRow{"HTTP://http/X", "http", "http", "http", 80, "/X"},
        AddressRow{"https://s:8/t", "s", "s:8", "s", 8, "/t"},
        AddressRow{"a.com/x?u=http://a/y", "a", "a", "a", 80, "/y"}));

struct LabelCountRow {
  const char* address;
  bool last_two_labels;
  int label_count;
  bool keep_port;
  const char* host;
};

void PrintTo(const LabelCountRow& row, std::ostream* out) {
  *out << '"' << row.address << "\" last_two=" << row.last_two_labels << " N=" << row.label_count
       << " keep_port=" << row.keep_port;
}

class HostByLabelCount : public testing::TestWithParam<LabelCountRow> {};

TEST_P(HostByLabelCount, KeepsTheLastLabels) {
  const LabelCountRow& row = GetParam();
  EXPECT_EQ(UrlHost(T(row.address), row.last_two_labels, row.keep_port, row.label_count).view(),
            row.host);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, HostByLabelCount,
    testing::Values(
        LabelCountRow{"http://a.b.c.example.com:81/x", true, 0, false, "com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", false, 0, false, "example.com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", true, 1, false, "example.com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", false, 1, false, "c.example.com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", true, 2, false, "c.example.com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", false, 2, false, "b.c.example.com"},
        LabelCountRow{"shop.example.com", false, 1, false, "shop.example.com"},
        // A negative count reads as 0.
        LabelCountRow{"http://a.b.c.example.com:81/x", false, -3, false, "example.com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", false, 0, true, "example.com:81"},
        LabelCountRow{"http://a.b.c.example.com:81/x", true, 9, false, "a.b.c.example.com"},
        // A count far beyond the labels keeps the whole host and ends at once.
        LabelCountRow{"http://a.b.c.example.com:81/x", false, 2147483647, false,
                      "a.b.c.example.com"},
        LabelCountRow{"http://a.b.c.example.com:81/x", true, 2147483647, true,
                      "a.b.c.example.com:81"},
        // Schemes go wherever they stand, in any case.
        LabelCountRow{"HTTPS://A.B.C.D/E", false, 0, false, "c.d"},
        LabelCountRow{"ahttp://b.c", false, 0, false, "ab.c"},
        // A final "." stays with the last label.
        LabelCountRow{"example.com.", true, 0, false, "com."},
        LabelCountRow{"example.com.", false, 0, false, "example.com."},
        LabelCountRow{"localhost", true, 0, false, "localhost"},
        LabelCountRow{"", false, 0, false, ""}, LabelCountRow{"//x.y.z/", false, 0, false, ""}));

TEST(HostByLabelCount, GivenZeroDiffersFromLeftOut) {
  const Text address = T("http://a.b.c.example.com:81/x");
  EXPECT_EQ(UrlHost(address).view(), "a.b.c.example.com");
  EXPECT_EQ(UrlHost(address, std::nullopt, std::nullopt, 0).view(), "example.com");
  EXPECT_EQ(UrlHost(address, false, false).view(), UrlHost(address).view());
}

struct ColonRow {
  const char* text;
  const char* value;
};

class TextAfterFirstColonTest : public testing::TestWithParam<ColonRow> {};

TEST_P(TextAfterFirstColonTest, GivesTrimmedValue) {
  EXPECT_EQ(TextAfterFirstColon(T(GetParam().text)).view(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, TextAfterFirstColonTest,
                         testing::Values(ColonRow{"User-Agent: Foo/1.0", "Foo/1.0"},
                                         ColonRow{"a:b:c", "b:c"}, ColonRow{"no colon", ""},
                                         ColonRow{"", ""}, ColonRow{":", ""}, ColonRow{"a:   ", ""},
                                         ColonRow{":  x y  ", "x y"},
                                         // Full-width blanks go; tabs, CR and LF stay.
                                         ColonRow{"n:\xA1\xA1v\xA1\xA1", "v"},
                                         ColonRow{"n:\t v \r\n", "\t v \r\n"},
                                         ColonRow{"\xD6\xD0:\xCE\xC4", "\xCE\xC4"}));

}  // namespace
}  // namespace vorpek
