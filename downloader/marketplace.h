#pragma once
// The addresses and page markers of the marketplace and of the tool's maker:
// every site-specific value of the downloader lives here. The settings below
// are variables so that tests can point them at a server of their own; the
// program uses them as they stand.

namespace vorpek {

/// The maker's web site, opened by the main window's site link.
inline constexpr char kMakerSiteAddress[] = "https://www.vantrelo.com/";

/// The marketplace's member sign-in page, which the browser window opens in
/// sign-in mode.
inline const char* SignInPageAddress = "https://login.1688.com/member/signin.htm";

/// The workbench site's host name without its top-level label but with the
/// dot before it: a page title holding it shows a signed-in member.
inline const char* WorkbenchHostPrefix = "work.1688.";

/// The marketplace's domain name: a page whose title begins with it and a
/// comma is a sign-in page.
inline const char* MarketplaceDomainName = "1688.com";

/// The host of the marketplace's verification-image service: a page that
/// embeds "<host>/get_img" is a verification page.
inline const char* VerificationImageHost = "pin.aliyun.com";

}  // namespace vorpek
