#pragma once
// The description part of a product: its HTML source and its images, which
// the marketplace serves apart from the product page.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// Fetches the description with HttpRequest (the address alone) from the
/// "data-tfs-url=\"" address inside the page's "desc-lazyload-container"
/// region, "?t=" and the page's offer_id (built and requested even when
/// either is missing), cuts its content out of "offer_details={\"content\":\""
/// ... "\"};", turns every backslash-quote into a quote and normalises it as a
/// page. Then, as each box reads at its step: 选择框_描述源码 saves the content's
/// bytes as "描述源码.htm" in `product_folder`; 选择框_详情图 makes "详情图片"
/// and saves the i-th image of the content (every "src=\"" ... "\"", ASCII
/// case ignored) as "<i>__<text after its address's last "/">" in it. The
/// start button shows "正在下载宝贝详情数据" meanwhile.
void DownloadDescription(const Text& page, const Text& product_folder);

}  // namespace vorpek
