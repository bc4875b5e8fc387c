/*
 * Runs a modal browser window until the user has signed in or passed a verification.
 * ShowBrowserWindow stores the target and loads the window; the created event opens the page of
 * the mode, and each finished document is then tested for success. A passed test records the
 * result in the program-wide variables and closes the window, which lets ShowBrowserWindow return.
 * The caller therefore sets BrowserLoginMode before the call.
 */
#include "downloader/window/browser_window.h"

#include "downloader/marketplace.h"
#include "downloader/program_state.h"
#include "downloader/window/main_window.h"

namespace vorpek {
namespace {

rt::WindowDesign BrowserWindowDesign() {
  return {
      .caption = "需要登录后才能正常下载 (登录任意阿里巴巴账号)"_t,
      .geometry = {50, 50, 1318, 588},
      .centred = false,
      .resizable = false,
      .minimise_button = true,
      .maximise_button = true,
      .close_on_escape = false,
      .start_maximised = true,
      .name = "BrowserWindow",
  };
}

// Both markers, each sought from the first byte with bytes compared exactly;
// the second only when the first is there.
bool HoldsBothMarkers(const Text& html, const Text& first, const Text& second) {
  if (FindText(html, first) == -1) return false;
  return FindText(html, second) != -1;
}

bool SignInSucceeded(BrowserWindow& window) {
  rt::WebElement element;
  window.网页框1.getElementById("alibar"_t, element);
  const Text html = window.网页框1.get_outerHTML(element);
  if (HoldsBothMarkers(html, "查看你的消息"_t, ">消息<"_t)) return true;
  const Text title = window.网页框1.Caption();
  // The prefix ends in a dot, so a title with "work.1688.com" matches and one with only
  // "work.1688" does not.
  return FindText(title, Text::FromBytes(WorkbenchHostPrefix)) != -1;
}

}  // namespace

BrowserWindow::BrowserWindow()
    : rt::Window(BrowserWindowDesign()),
      网页框1(*this, "网页框1", {.geometry = {-2, 0, 754, 560}, .visible = false}) {
  on_created = OnBrowserWindowCreated;
  on_resized = OnBrowserWindowResized;
  网页框1.即将跳转 = OnBrowserBeforeNavigate;
  网页框1.已就绪 = OnBrowserDocumentComplete;
}

BrowserWindow& TheBrowserWindow() {
  // Never destroyed, for the reason the main window is not.
  static BrowserWindow* const window = new BrowserWindow;
  return *window;
}

int ShowBrowserWindow(const Text& address) {
  if (!address.empty()) {
    BrowserTargetUrl = address;
    BrowserHasTargetUrl = 1;
  }
  BrowserWindowRef = &TheBrowserWindow();
  rt::LoadWindow(*BrowserWindowRef, &TheMainWindow(), rt::LoadMode::kModal);
  // Read only after the modal load has ended. Nothing here sets it to 0 first, so callers clear it
  // after each success; a leftover 1 would make a window the user merely closed count as success.
  return BrowserSucceeded;
}

void OnBrowserWindowCreated() { BrowserWindowStart(); }

void BrowserWindowStart() {
  BrowserWindow& window = TheBrowserWindow();
  window.网页框1.SetVisible(true);
  // The mode is tested before the target, because BrowserHasTargetUrl stays 1 after a verification
  // and would otherwise send a later sign-in to the old product address.
  if (BrowserLoginMode == 1) {
    window.网页框1.Navigate(Text::FromBytes(SignInPageAddress));
    return;
  }
  if (BrowserHasTargetUrl == 1) window.网页框1.Navigate(BrowserTargetUrl);
}

void OnBrowserWindowResized() {
  BrowserWindow& window = TheBrowserWindow();
  window.网页框1.SetWidth(window.Width());
  // At the designed size of 1318 x 588 the control becomes 1318 x 558.
  window.网页框1.SetHeight(window.Height() - 30);
}

void OnBrowserBeforeNavigate(const Text&, int, const Text&, std::intptr_t, int, const Text&,
                             bool&) {
  SetSessionUserAgent(Text::FromBytes(kBrowserUserAgent));
}

bool SetSessionUserAgent(const Text& userAgent) {
  const int length = TextLength(userAgent);
  // The call reports success as 0 (S_OK), hence the comparison.
  return rt::UrlMkSetSessionOption(rt::URLMON_OPTION_USERAGENT, userAgent.data(),
                                   static_cast<std::uint32_t>(length), 0) == 0;
}

void OnBrowserDocumentComplete(const Text&) {
  BrowserWindow& window = TheBrowserWindow();
  if (BrowserLoginMode == 1) {
    // A page that fails the test leaves the window open, and the next finished document is tested
    // afresh.
    if (!SignInSucceeded(window)) return;
    BrowserSucceeded = 1;
    if (BrowserWindowRef) rt::CloseWindowUnit(*BrowserWindowRef);
    return;
  }
  if (BrowserHasTargetUrl != 1) return;
  rt::WebElement element;
  window.网页框1.getElementById("doc"_t, element);
  const Text html = window.网页框1.get_outerHTML(element);
  if (!HoldsBothMarkers(html, "J_DetailInside"_t, "mod-detail-hd"_t)) return;
  BrowserSucceeded = 1;
  // Stored before the close, since the caller takes this HTML as the product page as soon as
  // ShowBrowserWindow returns, without fetching the address again.
  VerifiedPageHtml = html;
  if (BrowserWindowRef) rt::CloseWindowUnit(*BrowserWindowRef);
}

}  // namespace vorpek
