/*
 * Answers requests from a table that maps exact targets to handlers, filled at construction with
 * fixture pages and generated images. Each request reaches Answer on a server thread, while tests
 * change the table through Serve, so mutex_ guards both the handlers and the bodies kept beside
 * them. The request queries read the server's own record instead.
 */
#include "tests/support/fixture_marketplace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace test_support {
namespace {

// A fixture that cannot be opened ends the whole test program, so it is not mistaken for an empty
// page.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "missing fixture %s\n", path.c_str());
    std::abort();
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

// The search goes on behind the inserted text, so a replacement that contains `sought` is not
// replaced again. `sought` must not be empty: it would be found at every position and the loop
// would not end.
std::string ReplaceAll(std::string text, std::string_view sought, std::string_view replacement) {
  for (std::size_t at = text.find(sought); at != std::string::npos;
       at = text.find(sought, at + replacement.size())) {
    text.replace(at, sought.size(), replacement);
  }
  return text;
}

}  // namespace

std::string MarketplaceFixtureFolder() { return VANTRELO_FIXTURES_DIR "/marketplace"; }

std::string ImageBytes(std::string_view name, std::size_t size) {
  // For "/img/c1.jpg" the head, name and zero byte take 4 + 11 + 1 = 16 bytes, and the loop below
  // adds 1484 to reach the default 1500.
  std::string bytes = "\xFF\xD8\xFF\xE0";
  bytes += name;
  bytes += '\0';
  // The name seeds the sequence, so the same name and size give the same bytes on every run.
  std::uint32_t state = 2166136261u;
  for (char c : name) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after a short period.
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

const std::vector<std::string>& FixtureMarketplace::StandardImageTargets() {
  static const std::vector<std::string> targets = {
      "/img/main1.jpg", "/img/main2.jpg", "/img/c1.jpg", "/img/c2.jpg",  "/img/t1.jpg",
      "/img/t2.jpg",    "/img/t3.jpg",    "/img/t4.jpg", "/dimg/d1.jpg", "/dimg/d2.png?x=1"};
  return targets;
}

// server_ is declared last, so the mutex and maps exist before its thread can call Answer, and
// they outlive its threads at destruction.
FixtureMarketplace::FixtureMarketplace()
    : server_([this](const RecordedRequest& request) { return Answer(request); }) {
  Serve(kProductPath, Fixture("product.htm"));
  Serve(kDescriptionTarget, Fixture("description.js"), "application/x-javascript; charset=GBK");
  Serve(kTableProductPath, Fixture("product_table_sku.htm"));
  Serve(kSignInPagePath, Fixture("signin.htm"));
  Serve(kVerificationPagePath, Fixture("verification.htm"));
  for (const std::string& target : StandardImageTargets()) {
    Serve(target, ImageBytes(target), "image/jpeg");
  }
}

std::string FixtureMarketplace::Fixture(std::string_view name) const {
  return ReplaceAll(ReadWhole(MarketplaceFixtureFolder() + "/" + std::string(name)), "{{HOST}}",
                    Host());
}

void FixtureMarketplace::Serve(const std::string& target, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[target] = std::move(handler);
  // A custom handler has no fixed body, so the one stored for an earlier answer must not be
  // reported by Body any longer.
  bodies_.erase(target);
}

void FixtureMarketplace::Serve(const std::string& target, std::string body,
                               std::string_view content_type) {
  Reply reply = Ok(body, content_type);
  // This call locks mutex_ itself and erases the stored body, so the lock may be taken, and the
  // new body stored, only afterwards.
  Serve(target, [reply](const RecordedRequest&) { return reply; });
  std::lock_guard lock(mutex_);
  bodies_[target] = std::move(body);
}

std::string FixtureMarketplace::Body(const std::string& target) const {
  std::lock_guard lock(mutex_);
  auto found = bodies_.find(target);
  return found == bodies_.end() ? std::string() : found->second;
}

std::vector<std::string> FixtureMarketplace::RequestedTargets() const {
  std::vector<std::string> targets;
  for (const RecordedRequest& request : Requests()) targets.push_back(request.Target());
  return targets;
}

int FixtureMarketplace::RequestCount(const std::string& target) const {
  int count = 0;
  for (const RecordedRequest& request : Requests()) count += request.Target() == target;
  return count;
}

Reply FixtureMarketplace::Answer(const RecordedRequest& request) {
  // The handler is copied out and runs without the lock, so it may take its time or call Serve and
  // Body itself.
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    auto found = handlers_.find(request.Target());
    if (found != handlers_.end()) handler = found->second;
  }
  if (!handler) return Reply{Response("404 Not Found", {"Content-Type: text/html"}, "")};
  return handler(request);
}

}  // namespace test_support
