// The page tests compare bytes exactly; the normalisation ignores ASCII case
// and runs its three pairs in order.
#include "downloader/download/page_tests.h"

#include <gtest/gtest.h>

#include "downloader/marketplace.h"
#include "runtime/kernel/codec.h"

namespace {

using vorpek::IsSignInPage;
using vorpek::IsVerificationPage;
using vorpek::NormalisePage;
using vorpek::Text;

Text Gbk(std::string_view utf8) { return rt::TextFromUtf8(utf8); }

struct Case {
  const char* page;  // UTF-8
  bool expected;
};

TEST(PageTestsTest, RecognisesEachSignInMarkerExactly) {
  const Case cases[] = {
      {"<a>返回阿里巴巴登录</a>", true},
      {"<html><title>1688.com,阿里巴巴</title>", true},
      {"<TITLE>1688.com,阿里巴巴</TITLE>", false},
      {"<title>1688.com 阿里巴巴</title>", false},
      {"<title> 1688.com,</title>", false},
      {"<span class=\"x\">登录</span>", true},
      {"<span>登录</SPAN>", false},
      {"请登录", false},
      {"", false},
  };
  for (const Case& row : cases) EXPECT_EQ(IsSignInPage(Gbk(row.page)), row.expected) << row.page;
}

TEST(PageTestsTest, RecognisesEachVerificationMarkerExactly) {
  const Case cases[] = {
      {"<div>发现您的网络环境有异常</div>", true},
      {"<img src=\"//pin.aliyun.com/get_img?sessionid=1\">", true},
      {"<img src=\"//PIN.aliyun.com/get_img\">", false},
      {"pin.aliyun.com/get_imgx", true},
      {"pin.aliyun.com/get_image", false},
      {"pin.aliyun.com/Get_img", false},
      {"pin.aliyun.com", false},
      {"", false},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(IsVerificationPage(Gbk(row.page)), row.expected) << row.page;
  }
}

TEST(PageTestsTest, MarkersFollowTheMarketplaceSettings) {
  const char* const domain = vorpek::MarketplaceDomainName;
  const char* const host = vorpek::VerificationImageHost;
  vorpek::MarketplaceDomainName = "127.0.0.1:8080";
  vorpek::VerificationImageHost = "127.0.0.1:8080";
  EXPECT_TRUE(IsSignInPage(Gbk("<title>127.0.0.1:8080,x</title>")));
  EXPECT_FALSE(IsSignInPage(Gbk("<title>1688.com,x</title>")));
  EXPECT_TRUE(IsVerificationPage(Gbk("//127.0.0.1:8080/get_img")));
  EXPECT_FALSE(IsVerificationPage(Gbk("//pin.aliyun.com/get_img")));
  vorpek::MarketplaceDomainName = domain;
  vorpek::VerificationImageHost = host;
}

TEST(PageTestsTest, NormalisationCompletesAddressesInOrderIgnoringCase) {
  struct Row {
    const char* page;
    const char* expected;
  } const rows[] = {
      {"src=\"//a/b.jpg\"", "src=\"http://a/b.jpg\""},
      {"url(//a/b.jpg)", "url(http://a/b.jpg)"},
      {"\"HTTPS://a\" HtTpS", "\"http://a\" http"},
      {"\"//\"//", "\"http://\"http://"},
      {"httpsx shttps", "httpx shttp"},
      // The completed scheme is no https to turn: "//" after a quote became
      // "http://" first.
      {"'//a' //a", "'//a' //a"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NormalisePage(Gbk(row.page)), Gbk(row.expected)) << row.page;
  }
}

TEST(PageTestsTest, NormalisationNeverMatchesFromASecondByte) {
  // A byte of 0x80 or more takes the next byte as its second: "(" after one
  // begins no "(//", after a whole two-byte character it does.
  const Text page = Text::FromBytes("\x81(//x \x81\x81(//y \xB0\"//z");
  EXPECT_EQ(NormalisePage(page), Text::FromBytes("\x81(//x \x81\x81(http://y \xB0\"//z"));
}

}  // namespace
