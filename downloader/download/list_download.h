#pragma once
// The download of every product of a listing, page by page.

namespace vorpek {

/// Downloads every product linked from the listing whose address is in the
/// main window's address box, from the start page to the listing's last.
/// Returns after the final question has been answered.
void DownloadList();

}  // namespace vorpek
