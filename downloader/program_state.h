#pragma once
// The downloader's program-wide variables: the only state shared between its
// two windows and between the start command and the downloads. All hold 0,
// the empty Text or nullptr when the package loads.

#include "runtime/kernel/windows.h"
#include "utilities/text/text_operations.h"

namespace vorpek {

/// 1: the browser window works in sign-in mode; 0: verification mode.
extern int BrowserLoginMode;
/// 1 from the browser window's recognised success until the caller sets it
/// back to 0.
extern int BrowserSucceeded;
/// The address the browser window opens in verification mode.
extern Text BrowserTargetUrl;
/// 1 once a target address was given; never cleared.
extern int BrowserHasTargetUrl;
/// The browser window, to load and to close it.
extern rt::Window* BrowserWindowRef;
/// Outer HTML of the page element "doc" captured after a verification.
extern Text VerifiedPageHtml;
/// Not 0: the product download asks no closing question.
extern int ListModeActive;

/// The package's start-up: registers PackageShutdown with the run time and
/// sets nothing else.
void PackageStartup();

/// Runs once at the end of the process: releases BrowserTargetUrl and
/// VerifiedPageHtml (both become empty).
void PackageShutdown();

}  // namespace vorpek
