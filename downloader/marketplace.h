#pragma once
// The addresses and page markers of the marketplace and of the tool's maker:
// every site-specific value of the downloader lives here.

namespace vorpek {

/// The maker's web site, opened by the main window's site link.
inline constexpr char kMakerSiteAddress[] = "https://www.vantrelo.com/";

}  // namespace vorpek
