#pragma once
// The fixture marketplace: a loopback server that answers like the
// marketplace's product pages, descriptions, images, sign-in and
// verification pages, from the GBK fixtures of tests/fixtures/marketplace.
// Every request is recorded; a test may add or replace any answer.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/recording_server.h"

namespace test_support {

/// The folder of the marketplace's fixture files.
std::string MarketplaceFixtureFolder();

/// Bytes that stand for an image: a JPEG-like head, `name`, a zero byte and
/// `size` bytes in all (at least the head and name), different for every
/// name, with zero bytes and bytes of 0x80 and more throughout.
std::string ImageBytes(std::string_view name, std::size_t size = 1500);

class FixtureMarketplace {
 public:
  /// Listens at once and serves the standard product:
  ///  - kProductPath: product.htm (main images main1, main2, main1 again;
  ///    colours "红 色" and "蓝/白:億嘰" in the list region; a description
  ///    address and offer id), with the description at kDescriptionTarget
  ///    (description.js) and every image it names under /img/ and /dimg/;
  ///  - kTableProductPath: product_table_sku.htm (colours in the SKU table,
  ///    four addresses, two titles, no description served);
  ///  - kSignInPagePath: signin.htm; kVerificationPagePath: verification.htm.
  /// Any other target is answered "404 Not Found" with an empty body.
  FixtureMarketplace();

  static constexpr char kProductPath[] = "/offer/562183940217.html";
  static constexpr char kDescriptionTarget[] = "/desc/offer.js?t=562183940217";
  static constexpr char kTableProductPath[] = "/offer/7.html";
  static constexpr char kSignInPagePath[] = "/member/signin.htm";
  static constexpr char kVerificationPagePath[] = "/verify.htm";
  /// The images of the standard product and its description, by target.
  static const std::vector<std::string>& StandardImageTargets();

  /// "127.0.0.1:<port>".
  std::string Host() const { return server_.HostAndPort(); }
  /// "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(std::string_view target) const { return server_.Url(target); }

  /// The fixture file `name` with every "{{HOST}}" made Host().
  std::string Fixture(std::string_view name) const;

  /// From now on requests for exactly `target` (path and query) get what
  /// `handler` returns; it runs on a server thread.
  void Serve(const std::string& target, Handler handler);
  /// Serves `body` at `target` with status 200 and `content_type`.
  void Serve(const std::string& target, std::string body,
             std::string_view content_type = "text/html; charset=GBK");
  /// The body last given to Serve(target, body) for `target`; "" if none.
  std::string Body(const std::string& target) const;

  /// Every request so far, in order.
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  /// The targets of every request so far, in order.
  std::vector<std::string> RequestedTargets() const;
  /// How many requests asked for `target`.
  int RequestCount(const std::string& target) const;

 private:
  Reply Answer(const RecordedRequest& request);

  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, std::string> bodies_;
  RecordingServer server_;
};

}  // namespace test_support
