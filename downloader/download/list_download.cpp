#include "downloader/download/list_download.h"

#include "downloader/download/page_tests.h"
#include "downloader/download/product_download.h"
#include "downloader/program_state.h"
#include "downloader/window/main_window.h"
#include "runtime/internet/internet.h"
#include "runtime/kernel/files.h"
#include "utilities/shell/explorer.h"
#include "utilities/text/extraction.h"

namespace vorpek {
namespace {

Text FetchListingPage(const Text& address) {
  return NormalisePage(ToText(rt::GetHttpFile(address)));
}

// Every page address is the base address, "&pageNum=" and the page number,
// so a "pageNum" the listing address already carries is renamed out of the
// way and a query is opened when there is none.
Text BaseAddress(const Text& listing_address) {
  Text base = BatchReplace(listing_address, std::nullopt, std::nullopt, std::nullopt, "pageNum"_t,
                           "gkdk"_t);
  if (FindText(base, "?"_t) == -1) base += "?"_t;
  return base;
}

Text ListingRegion(const Text& page) {
  Text region = TextBetween(page, "id=\"wp-all-offer-tab\""_t, "class=\"m-footer\""_t);
  if (!region.empty()) return region;
  return TextBetween(page, "<ul class=\"offer-list-row\">"_t, "<em class=\"page-count\""_t);
}

TextList ProductItems(const Text& region) {
  TextList items;
  ExtractAllBetween(region, "class=\"title\""_t, "</div>"_t, items);
  if (items.empty()) ExtractAllBetween(region, "class=\"title-link\""_t, "</div>"_t, items);
  return items;
}

}  // namespace

void DownloadList() {
  MainWindow& window = TheMainWindow();
  ListModeActive = 1;

  // The first fetch and the base address take the same text.
  const Text listing_address = window.编辑框_宝贝地址.GetText();
  const Text first_page = FetchListingPage(listing_address);
  int page_count = ToInteger(TextBetween(first_page, "<em class=\"page-count\">"_t, "</em>"_t));
  if (page_count == 0) page_count = 1;
  window.标签6.SetText("页开始下载 (共"_t + ToText(page_count) + "页)"_t);

  const Text base_address = BaseAddress(listing_address);
  const int start_page = ToInteger(window.编辑框_起始页.GetText());

  // A 64-bit counter: the last page may be INT_MAX.
  for (long long page_number = start_page; page_number <= page_count; ++page_number) {
    if (RunStopped()) return;
    const Text number = ToText(static_cast<int>(page_number));
    const Text page = FetchListingPage(base_address + "&pageNum="_t + number);
    const Text region = ListingRegion(page);
    window.按钮_开始下载.SetEnabled(false);
    window.按钮_开始下载.SetText("正在下载第 "_t + number + " 页"_t);
    // The only moment of a page without items at which the window takes
    // input: a close here ends the run.
    rt::ProcessEvents();
    if (RunStopped()) return;

    const TextList items = ProductItems(region);
    const int item_count = static_cast<int>(items.size());
    for (int item = 1; item <= item_count; ++item) {
      if (RunStopped()) return;
      window.按钮_开始下载.SetText("正在下载第 "_t + number + " 页,第"_t + ToText(item) +
                                   " 个宝贝"_t);
      const Text product_address = TextBetween(items[item - 1], "href=\""_t, "\""_t);
      DownloadProduct(product_address);
    }
  }
  if (RunStopped()) return;

  if (rt::ShowMessage("下载完成,请问是否打开宝贝存放目录"_t, rt::MessageButtons::kOkCancel) == 0) {
    OpenInExplorer(window.编辑框_保存位置.GetText() + rt::PathSeparatorText());
  }
  window.按钮_开始下载.SetEnabled(true);
  window.按钮_开始下载.SetText("开始下载"_t);
}

}  // namespace vorpek
