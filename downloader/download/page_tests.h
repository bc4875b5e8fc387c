#pragma once
// What the downloader reads from a whole marketplace page before cutting
// anything out of it: the normalised form of the page, and whether it is a
// sign-in page or a verification page instead of the page asked for.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// The page with its addresses completed, every occurrence, ASCII case
/// ignored, in this order: a double quote followed by "//" gets "http:"
/// before the slashes, "(//" becomes "(http://", and every "https" becomes
/// "http" (also inside longer words).
Text NormalisePage(const Text& page);

/// True when the page holds "返回阿里巴巴登录", "<title>" directly followed by
/// the marketplace's domain name and a comma, or ">登录</span>"; bytes
/// compared exactly. The empty page is none.
bool IsSignInPage(const Text& page);

/// True when the page holds "发现您的网络环境有异常" or the verification-image
/// host directly followed by "/get_img"; bytes compared exactly. The empty
/// page is none.
bool IsVerificationPage(const Text& page);

}  // namespace vorpek
