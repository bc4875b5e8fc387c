#pragma once
// The browser window, in which the user signs in to the marketplace or passes
// its verification.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Shows the browser window modally over the main window and returns
/// BrowserSucceeded once it has closed (1: success). A non-empty `address`
/// becomes BrowserTargetUrl and sets BrowserHasTargetUrl; an empty one
/// changes neither. The caller sets BrowserLoginMode first.
int ShowBrowserWindow(const Text& address);

}  // namespace vorpek
