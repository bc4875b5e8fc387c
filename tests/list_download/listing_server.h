#pragma once
// A marketplace listing on a loopback server for the list download's tests:
// listing pages chosen by the "pageNum" parameter that ends the request,
// product pages titled after their offer with one main image each, the
// images, and a record of every request.

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/recording_server.h"

namespace test_list_download {

/// "<em class=\"page-count\">" + count + "</em>".
std::string CountMarker(const std::string& count);
/// One product item of the first marker form: a `class="title"` div whose
/// link's href is `href`.
std::string TitleItem(const std::string& href);
/// The same item under the second marker form, `class="title-link"`.
std::string TitleLinkItem(const std::string& href);
/// A listing page whose items stand in the first region (between
/// id="wp-all-offer-tab" and class="m-footer"), with the count marker
/// between the items and the footer; `count` "" leaves the marker out.
std::string FirstRegionPage(const std::string& items, const std::string& count);
/// A listing page whose items stand in the second region (from
/// <ul class="offer-list-row"> to the count marker), which ends the page.
std::string SecondRegionPage(const std::string& items, const std::string& count);
/// `utf8` in the marketplace's code page (GBK).
std::string Gbk(const std::string& utf8);

/// The server. Pages are set before the run; requests are served on the
/// server's threads.
class ListingServer {
 public:
  ListingServer();

  /// The body served for a listing request that carries no "&pageNum=":
  /// the listing address itself (the probe and the first fetch).
  void SetFirstPage(const std::string& body);
  /// The body served for a request whose last "&pageNum=" has `number`
  /// (as sent, "-2" or "2147483647"). Pages not set are served as
  /// SetOtherPages says, empty unless it is called.
  void SetPage(const std::string& number, const std::string& body);
  /// The body served, before any rule above, for exactly `target` (path
  /// and query as sent): a product page or any other page of the test's.
  void SetAnswer(const std::string& target, const std::string& body);
  /// The body served for every page number not set with SetPage.
  void SetOtherPages(const std::string& body);
  /// Every page is answered that much later (none unless it is called), so
  /// that a run which never ends makes a bounded number of requests while
  /// the test waits for it.
  void SetPageDelay(std::chrono::milliseconds delay);

  /// "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const { return server_.Url(path); }
  /// A product link as listings write it, protocol-relative:
  /// "//127.0.0.1:<port>/offer/<offer>.html".
  std::string OfferLink(const std::string& offer) const;
  /// The request target of the product page of `offer`.
  static std::string OfferTarget(const std::string& offer);
  /// The request target of the one main image that the product page of
  /// `offer` shows; its bytes are test_support::ImageBytes of the target.
  static std::string ImageTarget(const std::string& offer);
  /// The product folder's name that the product page of `offer` gives: its
  /// title "商品" + offer.
  static std::string OfferFolder(const std::string& offer);
  /// The request targets recorded so far, in order.
  std::vector<std::string> Targets() const;
  /// The requests recorded so far, in order.
  std::vector<test_support::RecordedRequest> Requests() const { return server_.Requests(); }

 private:
  test_support::Reply Answer(const test_support::RecordedRequest& request);

  mutable std::mutex mutex_;
  std::string first_page_;
  std::map<std::string, std::string> pages_;
  std::string other_pages_;
  std::map<std::string, std::string> answers_;
  std::chrono::milliseconds page_delay_{0};
  test_support::RecordingServer server_;
};

}  // namespace test_list_download
