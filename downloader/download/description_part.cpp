/*
 * Turns a product page into its description's source file and image folder. The page yields an
 * address, the fetched answer yields the content, and the content is saved whole, searched for
 * images, or both. RunStopped is asked before the work, after the fetch and after the extraction,
 * and a true answer ends the part there.
 */
#include "downloader/download/description_part.h"

#include "downloader/download/page_tests.h"
#include "downloader/download/part_in_progress.h"
#include "downloader/download/product_download.h"
#include "downloader/download/saved_file.h"
#include "downloader/window/main_window.h"
#include "runtime/kernel/files.h"
#include "utilities/shell/folders.h"
#include "utilities/text/extraction.h"
#include "utilities/web/http_request.h"

namespace vorpek {
namespace {

// The address is sought only inside the container region, the offer in the whole page:
// "//host/desc.js" and offer "1" give "//host/desc.js?t=1".
Text DescriptionAddress(const Text& page) {
  const Text region = TextBetween(page, "desc-lazyload-container"_t, "</div>"_t);
  const Text address = TextBetween(region, "data-tfs-url=\""_t, "\""_t);
  const Text offer = TextBetween(page, "offer_id:\""_t, "\""_t);
  return address + "?t="_t + offer;
}

// The unescaping runs first, so that an escaped quote before "//" gets its
// scheme completed by the page pairs after it.
Text DescriptionContent(const Bytes& response) {
  const Text content = TextBetween(ToText(response), "offer_details={\"content\":\""_t, "\"};"_t);
  return NormalisePage(
      BatchReplace(content, std::nullopt, std::nullopt, std::nullopt, "\\\""_t, "\""_t));
}

}  // namespace

void DownloadDescription(const Text& page, const Text& product_folder) {
  if (RunStopped()) return;
  PartInProgress progress("正在下载宝贝详情数据"_t);
  const Text description = DescriptionContent(HttpRequest(DescriptionAddress(page)));
  if (RunStopped()) return;
  MainWindow& window = TheMainWindow();
  const Text& separator = rt::PathSeparatorText();
  if (window.选择框_描述源码.IsChecked()) {
    SaveFile(product_folder + separator + "描述源码.htm"_t, ToBytes(description));
  }
  if (!window.选择框_详情图.IsChecked()) return;
  const Text folder = product_folder + separator + "详情图片"_t;
  // EnsureFolder gets a copy, so the image paths below are built from an untouched name.
  Text folder_copy = folder;
  EnsureFolder(folder_copy);
  TextList images;
  ExtractAllBetween(description, "src=\""_t, "\""_t, images);
  if (RunStopped()) return;
  const int count = static_cast<int>(images.size());
  for (int i = 1; i <= count; ++i) {
    const Text& image = images[i - 1];
    // The number keeps equal names apart: "//h/a/x.jpg" and "//h/b/x.jpg" become "1__x.jpg" and
    // "2__x.jpg".
    const Text name = ToText(i) + "__"_t + TextAfterLast(image, "/"_t);
    SaveFetchedFile(image, folder + separator + name);
  }
}

}  // namespace vorpek
