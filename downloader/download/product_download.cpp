#include "downloader/download/product_download.h"

#include "downloader/download/description_part.h"
#include "downloader/download/file_names.h"
#include "downloader/download/image_parts.h"
#include "downloader/download/list_download.h"
#include "downloader/download/page_tests.h"
#include "downloader/program_state.h"
#include "downloader/window/browser_window.h"
#include "downloader/window/main_window.h"
#include "runtime/internet/internet.h"
#include "runtime/kernel/files.h"
#include "utilities/shell/explorer.h"
#include "utilities/shell/folders.h"
#include "utilities/shell/shortcut.h"
#include "utilities/text/extraction.h"

namespace vorpek {
namespace {

const Text& SignInNeededMessage() {
  return "需要登录阿里巴巴才能正常下载,点击确定打开登录窗口 【登录任意账号即可】"_t;
}

const Text& SignInFailedMessage() { return "登录没有成功，点击确定停止宝贝下载"_t; }

Text FetchPage(const Text& address) { return ToText(rt::GetHttpFile(address)); }

// Announces the sign-in and opens the browser window on the sign-in page;
// true when the user signed in. Says so when not.
bool SignIn() {
  rt::ShowMessage(SignInNeededMessage());
  BrowserLoginMode = 1;
  if (ShowBrowserWindow(Text()) != 1) {
    rt::ShowMessage(SignInFailedMessage());
    return false;
  }
  BrowserSucceeded = 0;
  return true;
}

// The save folder box is read anew for every path: the user may change it
// while a part takes input.
Text ProductFolder(const Text& title) {
  return TheMainWindow().编辑框_保存位置.GetText() + rt::PathSeparatorText() + title;
}

void MakeFolder(const Text& path) {
  Text copy = path;
  EnsureFolder(copy);
}

// The product page after the sign-in and verification handling, not yet
// normalised; nullopt when a sign-in or verification did not succeed (the
// user has been told) or the run stopped.
std::optional<Text> ProductPage(const Text& address) {
  if (RunStopped()) return std::nullopt;
  Text page = FetchPage(address);
  if (IsSignInPage(page)) {
    if (!SignIn() || RunStopped()) return std::nullopt;
    // Not tested for a sign-in again: a second sign-in page is downloaded
    // as it stands.
    page = FetchPage(address);
  }
  if (!IsVerificationPage(page)) return page;
  rt::ShowMessage("由于下载太频繁，阿里系统检测您网络异常，需要输入验证码后才能继续下载"_t);
  BrowserLoginMode = 0;
  if (ShowBrowserWindow(address) != 1) {
    rt::ShowMessage("验证没有成功，点击确定停止宝贝下载"_t);
    return std::nullopt;
  }
  BrowserSucceeded = 0;
  if (RunStopped()) return std::nullopt;
  return VerifiedPageHtml;
}

}  // namespace

bool RunStopped() { return !TheMainWindow().IsLoaded(); }

void OnStartClicked() {
  MainWindow& window = TheMainWindow();
  if (FindText(window.编辑框_宝贝地址.GetText(), "http"_t) == -1) {
    rt::ShowMessage("请先输入宝贝地址！"_t);
    return;
  }
  // The probe serves the sign-in test alone; the download fetches anew.
  const Text probe = NormalisePage(FetchPage(window.编辑框_宝贝地址.GetText()));
  if (IsSignInPage(probe) && !SignIn()) return;
  if (RunStopped()) return;
  if (!window.单选框_单款下载.IsChecked()) {
    DownloadList();
    return;
  }
  ListModeActive = 0;
  DownloadProduct(window.编辑框_宝贝地址.GetText());
}

void DownloadProduct(const Text& address) {
  if (RunStopped()) return;
  MainWindow& window = TheMainWindow();
  MakeFolder(window.编辑框_保存位置.GetText());
  const std::optional<Text> fetched = ProductPage(address);
  if (!fetched) return;
  const Text page = NormalisePage(*fetched);
  const Text title =
      ProductFolderName(TextBetween(page, "<title>"_t, "</title>"_t, std::nullopt, true));

  MakeFolder(ProductFolder(title));
  if (!IsFolder(ProductFolder(title))) {
    rt::ShowMessage("请先选择文件保存位置！"_t, rt::MessageButtons::kOk, std::nullopt, &window);
    return;
  }

  // Each box is read when its part's turn comes: one unticked while an
  // earlier part takes input skips its own part.
  if (window.选择框_主图图片.IsChecked()) DownloadMainImages(page, ProductFolder(title));
  if (RunStopped()) return;
  if (window.选择框_颜色图.IsChecked()) DownloadColourImages(page, ProductFolder(title));
  if (RunStopped()) return;
  if (window.选择框_详情图.IsChecked() || window.选择框_描述源码.IsChecked()) {
    DownloadDescription(page, ProductFolder(title));
  }
  if (RunStopped()) return;
  if (window.选择框_创建快捷方式.IsChecked()) {
    Text shortcut = ProductFolder(title) + rt::PathSeparatorText() + title + ".url"_t;
    CreateUrlShortcut(shortcut, address);
  }

  if (ListModeActive != 0) return;
  if (rt::ShowMessage("下载完成,请问是否打开存放目录"_t, rt::MessageButtons::kOkCancel) == 0) {
    OpenInExplorer(ProductFolder(title));
  }
}

}  // namespace vorpek
