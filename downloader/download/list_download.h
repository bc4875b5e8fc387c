#pragma once
// The download of every product of a listing, page by page.

namespace vorpek {

/// Downloads every product linked from the listing whose address is in the
/// main window's address box, page by page from the start page box's page
/// to the listing's count (1 when it shows none), and sets ListModeActive.
/// Each page lets the window take input once; once the main window has
/// closed (RunStopped) the run ends before its next request, without the
/// final question. Otherwise returns after the final question has been
/// answered, with the start button enabled and reading "开始下载".
void DownloadList();

}  // namespace vorpek
