/*
 * Rewrites a fetched page's addresses to plain http and tells sign-in and verification pages from
 * product pages by fixed markers in the text.
 */
#include "downloader/download/page_tests.h"

#include "downloader/marketplace.h"
#include "utilities/text/extraction.h"

namespace vorpek {
namespace {

Text Setting(const char* value) { return Text::FromBytes(value); }

bool Holds(const Text& page, const Text& marker) { return FindText(page, marker) != -1; }

}  // namespace

Text NormalisePage(const Text& page) {
  return BatchReplace(page, std::nullopt, std::nullopt, std::nullopt, "\"//"_t, "\"http://"_t,
                      "(//"_t, "(http://"_t, "https"_t, "http"_t);
}

bool IsSignInPage(const Text& page) {
  return Holds(page, "返回阿里巴巴登录"_t) ||
         Holds(page, "<title>"_t + Setting(MarketplaceDomainName) + ","_t) ||
         Holds(page, ">登录</span>"_t);
}

bool IsVerificationPage(const Text& page) {
  return Holds(page, "发现您的网络环境有异常"_t) ||
         Holds(page, Setting(VerificationImageHost) + "/get_img"_t);
}

}  // namespace vorpek
