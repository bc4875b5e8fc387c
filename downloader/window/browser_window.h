#pragma once
// The browser window, in which the user signs in to the marketplace or passes
// its verification. It judges success itself on every page that finishes
// loading, records it in the program-wide variables and closes itself; the
// user may close it at any time, which counts as no success.

#include "runtime/browser/web_browser.h"
#include "runtime/kernel/windows.h"
#include "utilities/text/text_operations.h"

namespace vorpek {

/// The window as designed: caption "需要登录后才能正常下载 (登录任意阿里巴巴账号)",
/// placed at 50, 50, 1318 x 588 when not maximised, opening maximised, with
/// minimise and maximise buttons, and its one unit, the browser control
/// 网页框1 at -2, 0, stored hidden.
class BrowserWindow : public rt::Window {
 public:
  BrowserWindow();

  rt::WebBrowser 网页框1;
};

/// The program's one browser window, made on first use.
BrowserWindow& TheBrowserWindow();

/// The user agent the embedded browser sends, 110 bytes.
inline constexpr char kBrowserUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/50.0.2661.102 Safari/537.36";

/// Shows the browser window modally over the main window and returns
/// BrowserSucceeded once it has closed (1: success). A non-empty `address`
/// becomes BrowserTargetUrl and sets BrowserHasTargetUrl; an empty one
/// changes neither. The caller sets BrowserLoginMode first.
int ShowBrowserWindow(const Text& address);

/// Created event: runs BrowserWindowStart.
void OnBrowserWindowCreated();

/// Shows 网页框1 and opens the page of the mode: the sign-in page when
/// BrowserLoginMode is 1; otherwise BrowserTargetUrl when BrowserHasTargetUrl
/// is 1; otherwise nothing.
void BrowserWindowStart();

/// Size changed: 网页框1 becomes as wide as the window and 30 less high
/// (outer sizes; no lower bound); its position stays.
void OnBrowserWindowResized();

/// Before every navigation of 网页框1: sets the browser's user agent. Uses
/// none of its arguments and lets every navigation go ahead.
void OnBrowserBeforeNavigate(const Text& address, int flags, const Text& target_frame_name,
                             std::intptr_t post_data, int post_data_length, const Text& headers,
                             bool& cancel);

/// Makes `userAgent` the user agent of every later request of the embedded
/// browser in this process. True when the setting was accepted.
bool SetSessionUserAgent(const Text& userAgent);

/// Document ready: the success test of the mode. Sign-in: the outer HTML of
/// element "alibar" holds both "查看你的消息" and ">消息<", or else the page
/// title holds WorkbenchHostPrefix. Verification (BrowserHasTargetUrl 1):
/// the outer HTML of element "doc" holds both "J_DetailInside" and
/// "mod-detail-hd", and becomes VerifiedPageHtml. On success BrowserSucceeded
/// becomes 1 and the window's close is posted; otherwise nothing changes.
void OnBrowserDocumentComplete(const Text& address);

}  // namespace vorpek
