/*
 * Pins the conversion between the program's GBK text and UTF-8 in both directions, including what
 * becomes of bytes that cannot be decoded, and checks that a Text ends at its first zero byte.
 */
#include "runtime/kernel/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rt::Text;

TEST(CodecTest, LiteralsBecomeGbkBytes) {
  // "宝贝下载" in GBK.
  EXPECT_EQ("宝贝下载"_t.view(), "\xB1\xA6\xB1\xB4\xCF\xC2\xD4\xD8");
  EXPECT_EQ("信息："_t.view(), "\xD0\xC5\xCF\xA2\xA3\xBA");
  EXPECT_EQ("abc"_t.view(), "abc");
}

TEST(CodecTest, GbkRoundTripsThroughUtf8) {
  const Text gbk = Text::FromBytes("\xB1\xA6\xB1\xB4\xD6\xF7\xCD\xBC/a b");
  EXPECT_EQ(rt::TextToUtf8(gbk), "宝贝主图/a b");
  EXPECT_EQ(rt::TextFromUtf8(rt::TextToUtf8(gbk)), gbk);
}

TEST(CodecTest, CharactersOutsideGbkRoundTrip) {
  // Emoji and a rare CJK extension character: GB18030 holds both.
  const std::string utf8 = "x\xF0\x9F\x98\x80y\xF0\xA0\x80\x80";
  EXPECT_EQ(rt::TextToUtf8(rt::TextFromUtf8(utf8)), utf8);
}

TEST(CodecTest, UndecodableBytesBecomeReplacementCharacters) {
  struct Case {
    std::string gbk;
    std::string utf8;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                       // 0xFF never begins a character
      {"a\x81", "a\xEF\xBF\xBD"},  // a lead byte cut off at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::TextToUtf8(Text::FromBytes(c.gbk)), c.utf8) << c.gbk;
  }
}

// C3 needs a continuation byte and "b" is none, so only C3 is replaced and the "b" survives. The
// split literal keeps "b" out of the hex escape.
TEST(CodecTest, InvalidUtf8BecomesReplacementCharacter) {
  EXPECT_EQ(rt::TextToUtf8(rt::TextFromUtf8("a\xC3"
                                            "b")),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(TextTest, FromBytesEndsAtTheFirstZeroByte) {
  // The explicit length carries the zero byte into FromBytes; a view made from the bare literal
  // would already have stopped there.
  EXPECT_EQ(Text::FromBytes(std::string_view("ab\0c", 4)).view(), "ab");
  EXPECT_TRUE(Text::FromBytes(std::string_view("\0c", 2)).empty());
  EXPECT_EQ(Text(), Text::FromBytes(""));
}

}  // namespace
