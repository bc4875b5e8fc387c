/*
 * Cuts image addresses out of two regions of a product page and saves the images in a subfolder
 * for each kind. Both parts extract everything first, ask RunStopped again, and only then make the
 * folder and fetch in page order. Main images are named by number, colour images by the title at
 * the same position.
 */
#include "downloader/download/image_parts.h"

#include <algorithm>

#include "downloader/download/file_names.h"
#include "downloader/download/part_in_progress.h"
#include "downloader/download/product_download.h"
#include "downloader/download/saved_file.h"
#include "runtime/kernel/files.h"
#include "runtime/kernel/windows.h"
#include "utilities/shell/folders.h"
#include "utilities/text/extraction.h"

namespace vorpek {
namespace {

Text Subfolder(const Text& product_folder, const Text& name) {
  return product_folder + rt::PathSeparatorText() + name;
}

void MakeFolder(const Text& path) {
  Text copy = path;
  EnsureFolder(copy);
}

}  // namespace

void DownloadMainImages(const Text& page, const Text& product_folder) {
  if (RunStopped()) return;
  PartInProgress progress("正在下载宝贝主图数据"_t);
  const Text region = TextBetween(page, "tab-content-container"_t, "</ul>"_t);
  TextList addresses;
  ExtractAllBetween(region, "original\":\""_t, "\""_t, addresses);
  // The extraction let the window take input: it may have been closed.
  if (RunStopped()) return;
  // Made before the addresses are counted, so a page without main images still gets the folder.
  const Text folder = Subfolder(product_folder, "宝贝主图"_t);
  MakeFolder(folder);
  const int count = static_cast<int>(addresses.size());
  for (int i = 1; i <= count; ++i) {
    const Text path = folder + rt::PathSeparatorText() + "主图"_t + ToText(i) + ".jpg"_t;
    SaveFetchedFile(addresses[i - 1], path);
  }
}

void DownloadColourImages(const Text& page, const Text& product_folder) {
  if (RunStopped()) return;
  PartInProgress progress("正在下载宝贝颜色图数据"_t);
  Text region = TextBetween(page, "list-leading"_t, "</ul>"_t);
  // The table is a fallback, read only when the list region comes out empty.
  if (region.empty()) region = TextBetween(page, "class=\"table-sku"_t, "</table>"_t);
  // The message does not end the part: extraction goes on with the empty region, and the folder is
  // still made unless the run has stopped.
  if (region.empty()) rt::ShowMessage("该宝贝无颜色图！"_t);
  TextList addresses;
  ExtractAllBetween(region, "original\":\""_t, "\""_t, addresses);
  TextList titles;
  ExtractAllBetween(region, "title=\""_t, "\""_t, titles);
  if (RunStopped()) return;
  const Text folder = Subfolder(product_folder, "宝贝颜色图"_t);
  MakeFolder(folder);
  // Paired by position alone; an address past the last title has no name
  // and is passed over.
  const std::size_t count = std::min(addresses.size(), titles.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Cleaning keeps a slash in a title from naming a further folder: "红/蓝: 大" is saved as "红
    // 蓝大.jpg".
    const Text path = folder + rt::PathSeparatorText() + CleanFileName(titles[i]) + ".jpg"_t;
    SaveFetchedFile(addresses[i], path);
  }
}

}  // namespace vorpek
