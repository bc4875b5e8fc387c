#pragma once
// The two image parts of a product: its main images and its colour images.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Saves every image whose address stands between "original\":\"" and "\""
/// (ASCII case ignored) in the page's first "tab-content-container" ...
/// "</ul>" region, in page order, as "宝贝主图/主图<i>.jpg" inside
/// `product_folder` (i from 1). The subfolder is made even when there is no
/// image. The start button shows "正在下载宝贝主图数据" meanwhile.
void DownloadMainImages(const Text& page, const Text& product_folder);

/// Saves the colour images of the page's "list-leading" ... "</ul>" region,
/// or when that is missing or empty its "class=\"table-sku" ... "</table>"
/// region (after the message "该宝贝无颜色图！" when both are), as
/// "宝贝颜色图/<CleanFileName of the colour's title>.jpg". The address
/// list ("original\":\"" ... "\"") and the title list ("title=\"" ... "\"")
/// pair by position alone; an address without a title at its position is
/// passed over. The subfolder is made whatever the lists hold. The start
/// button shows "正在下载宝贝颜色图数据" meanwhile.
void DownloadColourImages(const Text& page, const Text& product_folder);

}  // namespace vorpek
