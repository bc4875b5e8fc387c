#pragma once
// The start command and the download of one product.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Click handler of the start button: checks the address, probes it for a
/// sign-in, and runs the single-product or the list download. Returns when
/// that download has ended.
void OnStartClicked();

/// Downloads the product whose page is at `address` (only read) into its
/// folder inside the save folder, reading each check box and the save folder
/// box when its part comes. Asks the closing question unless ListModeActive.
void DownloadProduct(const Text& address);

/// True once the main window has closed during a run (true whenever it is
/// not loaded): a download checks it before every request and every write
/// and stops there, showing no further message, so that the process ends as
/// after a normal close.
bool RunStopped();

}  // namespace vorpek
