#pragma once
// The browser window shown over real pages of a loopback server, with the
// program-wide variables and the marketplace settings put back after each
// test.

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "downloader/marketplace.h"
#include "downloader/program_state.h"
#include "downloader/window/browser_window.h"
#include "downloader/window/main_window.h"
#include "runtime/internet/cookie_store.h"
#include "runtime/internet/internet.h"
#include "runtime/kernel/codec.h"
#include "runtime/kernel/qt_bridge.h"
#include "tests/support/empty_cookie_store.h"
#include "tests/support/recording_server.h"

namespace test_browser {

using rt::Text;
using test_support::RecordedRequest;
using test_support::Reply;

/// GBK bytes of UTF-8 source text.
inline std::string Gbk(const char* utf8) { return std::string(rt::TextFromUtf8(utf8).view()); }

/// An HTML page in GBK with `title` and `body` (both UTF-8 source text).
inline std::string GbkPage(const char* title, const char* body) {
  return Gbk("<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>") + Gbk(title) +
         "</title></head><body>" + Gbk(body) + "</body></html>";
}

inline Reply HtmlReply(const std::string& html, const std::vector<std::string>& headers = {}) {
  std::vector<std::string> lines = {"Content-Type: text/html; charset=gbk"};
  lines.insert(lines.end(), headers.begin(), headers.end());
  return Reply{test_support::Response("200 OK", lines, html)};
}

/// The path of a request target, without its query.
inline std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

class BrowserWindowTest : public testing::Test {
 protected:
  BrowserWindowTest()
      : server_([this](const RecordedRequest& request) { return Answer(request); }) {}

  void SetUp() override {
    sign_in_address_ = server_.Url("/signin");
    earlier_sign_in_ = vorpek::SignInPageAddress;
    vorpek::SignInPageAddress = sign_in_address_.c_str();
    vorpek::BrowserSucceeded = 0;
    test_support::EmptySharedCookieStore();
    original_ready_ = window().网页框1.已就绪;
    // The window's own handler still runs first; the test watches after it.
    window().网页框1.已就绪 = [this](const Text& address) {
      if (original_ready_) original_ready_(address);
      ready_addresses_.push_back(std::string(address.view()));
      if (on_ready_) on_ready_(std::string(address.view()));
    };
  }

  void TearDown() override {
    window().网页框1.已就绪 = original_ready_;
    vorpek::SignInPageAddress = earlier_sign_in_;
    vorpek::BrowserSucceeded = 0;
  }

  static vorpek::BrowserWindow& window() { return vorpek::TheBrowserWindow(); }

 public:
  /// The window's close button, as the user clicks it (after the handler
  /// that is running now).
  static void CloseAsUser() {
    QTimer::singleShot(0, [] {
      if (QWidget* top = rt::LiveWidget(window())) top->close();
    });
  }

 protected:
  /// Serves `reply` at `path` from now on: a path with a query is served
  /// for that query alone, one without for every query.
  void Serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    pages_[path] = std::move(reply);
  }

  /// Shows the window as the program does and returns its result. Whenever a
  /// page of `close_after` has been judged, the user closes the window; a
  /// window still open after `limit_milliseconds` is closed and counts as a
  /// failure of the test.
  int Show(const Text& address, const std::string& close_after = "",
           int limit_milliseconds = 20000) {
    auto previous = on_ready_;
    if (!close_after.empty()) {
      on_ready_ = [this, close_after, previous](const std::string& address) {
        if (previous) previous(address);
        if (address.find(close_after) != std::string::npos) CloseAsUser();
      };
    }
    bool timed_out = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timed_out] {
      timed_out = true;
      CloseAsUser();
    });
    watchdog.start(limit_milliseconds);
    const int result = vorpek::ShowBrowserWindow(address);
    watchdog.stop();
    on_ready_ = previous;
    EXPECT_FALSE(timed_out) << "the window was still open after " << limit_milliseconds << " ms";
    return result;
  }

  /// The Cookie header that a read of `path` by the downloader sends now.
  std::string CookiesOfARead(const std::string& path) {
    rt::GetHttpFile(Text::FromBytes(server_.Url(path)));
    const std::vector<RecordedRequest> reads = RequestsFor(path);
    EXPECT_EQ(reads.size(), 1u) << path;
    return reads.empty() ? "<no read>" : reads.back().Header("Cookie");
  }

  /// The requests the server got for `path`.
  std::vector<RecordedRequest> RequestsFor(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : server_.Requests()) {
      if (PathOf(request.Target()) == path) found.push_back(request);
    }
    return found;
  }

  /// The addresses of the documents announced, in order, one announcement
  /// of the same document again (after an answer the engine gave late)
  /// folded into the one before.
  std::vector<std::string> DocumentsAnnounced() const {
    std::vector<std::string> documents;
    for (const std::string& address : ready_addresses_) {
      if (documents.empty() || documents.back() != address) documents.push_back(address);
    }
    return documents;
  }

  test_support::RecordingServer server_;
  std::vector<std::string> ready_addresses_;
  std::function<void(const std::string&)> on_ready_;

 private:
  Reply Answer(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    auto found = pages_.find(request.Target());
    if (found == pages_.end()) found = pages_.find(PathOf(request.Target()));
    if (found != pages_.end()) return found->second;
    return Reply{test_support::Response("404 Not Found", {"Content-Type: text/plain"}, "none")};
  }

  std::mutex mutex_;
  std::map<std::string, Reply> pages_;
  std::string sign_in_address_;
  const char* earlier_sign_in_ = nullptr;
  std::function<void(const Text&)> original_ready_;
};

}  // namespace test_browser
