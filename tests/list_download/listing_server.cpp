/*
 * Serves a test's listing, its products and their images over HTTP, and builds the HTML for them.
 * Answer chooses by request target: an exact answer set by the test wins, then generated images
 * and product pages, then the listing pages. The setters and Answer take the same mutex, so a test
 * can change the pages while requests are being served.
 */
#include "tests/list_download/listing_server.h"

#include <thread>

#include "runtime/kernel/codec.h"
#include "tests/support/fixture_marketplace.h"

namespace test_list_download {
namespace {

// These are arrays rather than pointers because Answer takes their lengths with sizeof, less one
// for the terminating null.
constexpr char kPageParameter[] = "&pageNum=";
constexpr char kOfferPath[] = "/offer/";
constexpr char kImagePath[] = "/image/";

std::string Item(const std::string& marker, const std::string& href) {
  return "<li><div class=\"" + marker + "\"><a href=\"" + href + "\" target=\"_blank\">offer</a>" +
         "</div></li>\n";
}

}  // namespace

std::string CountMarker(const std::string& count) {
  return "<em class=\"page-count\">" + count + "</em>";
}

std::string TitleItem(const std::string& href) { return Item("title", href); }

std::string TitleLinkItem(const std::string& href) { return Item("title-link", href); }

// An empty count leaves out the whole pager, whereas SecondRegionPage writes its marker even then.
std::string FirstRegionPage(const std::string& items, const std::string& count) {
  std::string page = "<html><head><title>list</title></head><body>\n";
  page += "<div id=\"wp-all-offer-tab\"><ul>\n" + items + "</ul></div>\n";
  if (!count.empty()) page += "<div class=\"pager\">" + CountMarker(count) + "</div>\n";
  return page + "<div class=\"m-footer\">footer</div></body></html>\n";
}

std::string SecondRegionPage(const std::string& items, const std::string& count) {
  return "<html><body>\n<ul class=\"offer-list-row\">\n" + items + "</ul>\n" + CountMarker(count) +
         "\n</body></html>\n";
}

// Returns the bytes as the runtime's text type holds them, not the UTF-8 passed in.
std::string Gbk(const std::string& utf8) { return std::string(rt::TextFromUtf8(utf8).view()); }

// The handler captures this, so the object must stay at its address while the server can call it.
ListingServer::ListingServer()
    : server_([this](const test_support::RecordedRequest& request) { return Answer(request); }) {}

void ListingServer::SetFirstPage(const std::string& body) {
  std::lock_guard lock(mutex_);
  first_page_ = body;
}

void ListingServer::SetPage(const std::string& number, const std::string& body) {
  std::lock_guard lock(mutex_);
  pages_[number] = body;
}

// The target is compared whole, query included, and takes precedence over the generated replies.
void ListingServer::SetAnswer(const std::string& target, const std::string& body) {
  std::lock_guard lock(mutex_);
  answers_[target] = body;
}

void ListingServer::SetOtherPages(const std::string& body) {
  std::lock_guard lock(mutex_);
  other_pages_ = body;
}

void ListingServer::SetPageDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  page_delay_ = delay;
}

// The link has no scheme, so whoever follows it has to supply one.
std::string ListingServer::OfferLink(const std::string& offer) const {
  return "//" + server_.HostAndPort() + OfferTarget(offer);
}

std::string ListingServer::OfferTarget(const std::string& offer) {
  return kOfferPath + offer + ".html";
}

std::string ListingServer::ImageTarget(const std::string& offer) {
  return kImagePath + offer + ".jpg";
}

std::string ListingServer::OfferFolder(const std::string& offer) { return "商品" + offer; }

std::vector<std::string> ListingServer::Targets() const {
  std::vector<std::string> targets;
  for (const test_support::RecordedRequest& request : server_.Requests()) {
    targets.push_back(request.Target());
  }
  return targets;
}

test_support::Reply ListingServer::Answer(const test_support::RecordedRequest& request) {
  const std::string target = request.Target();
  {
    // The inner block releases the mutex before the listing branch locks it again.
    std::lock_guard lock(mutex_);
    const auto answer = answers_.find(target);
    if (answer != answers_.end()) return test_support::Ok(answer->second, "text/html");
  }
  if (target.rfind(kImagePath, 0) == 0) {
    return test_support::Ok(test_support::ImageBytes(target), "image/jpeg");
  }
  if (target.rfind(kOfferPath, 0) == 0) {
    // The 5 is the length of ".html", which the target must end with: "/offer/a.html" has 13
    // characters, and 13 - 7 - 5 = 1 leaves "a".
    const std::string offer =
        target.substr(sizeof kOfferPath - 1, target.size() - (sizeof kOfferPath - 1) - 5);
    // One main image, in the form the main image part reads.
    const std::string image = "http://" + request.Header("Host") + kImagePath + offer + ".jpg";
    // The image address reuses the request's Host header, so the download comes back to this
    // server.
    return test_support::Ok(Gbk("<html><head><title>" + OfferFolder(offer) +
                                "</title></head><body><div class=\"tab-content-container\">"
                                "<ul><li data-imgs='{\"original\":\"" +
                                image + "\"}'></li></ul></div></body></html>"),
                            "text/html");
  }
  std::unique_lock lock(mutex_);
  const std::size_t parameter = target.rfind(kPageParameter);
  // A target without a page number gets the first page, and without the delay.
  if (parameter == std::string::npos) return test_support::Ok(first_page_, "text/html");
  if (page_delay_.count() > 0) {
    // The delay is copied and the mutex released for the sleep, so setters and other requests are
    // not held up; it is locked again before the page lookup.
    const std::chrono::milliseconds delay = page_delay_;
    lock.unlock();
    std::this_thread::sleep_for(delay);
    lock.lock();
  }
  // In "/list?cat=7&pageNum=2&x=1" the parameter starts at 11, so the text from 20 on is "2&x=1",
  // and the cut at '&' leaves "2". With no further '&', the rest is kept whole.
  std::string number = target.substr(parameter + sizeof kPageParameter - 1);
  number = number.substr(0, number.find('&'));
  // Numbers are compared as text, so "01" does not find page "1" and gets the body from
  // SetOtherPages.
  const auto page = pages_.find(number);
  return test_support::Ok(page == pages_.end() ? other_pages_ : page->second, "text/html");
}

}  // namespace test_list_download
