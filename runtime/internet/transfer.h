#pragma once
// Internal to internet.rtl: what every curl transfer of this library shares.
// Never included outside runtime/internet, so no curl type leaves it.

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace rt::internet {

/// Owns an easy handle; curl's global state is made ready before the first.
struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;
/// A new easy handle, or null when curl cannot make one.
EasyHandle NewEasyHandle();

struct MultiHandleDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiHandleDeleter>;

struct StringListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using StringList = std::unique_ptr<curl_slist, StringListDeleter>;
/// Appends `line` to `list`; false when curl cannot copy it.
bool AppendLine(StringList& list, const std::string& line);

/// Seconds to wait for a connection, and for any byte during a transfer:
/// VANTRELO_HTTP_TIMEOUT_SECONDS when it holds a positive number, else 60.
long TimeoutSeconds();

/// The most body bytes one transfer takes: VANTRELO_HTTP_BODY_LIMIT_BYTES
/// when it holds a positive number, else 256 MiB (no page or image comes
/// near it). A longer body ends the transfer as a failure after this many.
std::size_t BodyLimitBytes();

/// Ends a transfer once nothing at all has moved for the time-out: no body
/// byte and no header line received, no byte sent. However slowly a transfer
/// moves, it runs to its end. One watch per handle, outliving its transfers.
class SilenceWatch {
 public:
  /// Makes `handle` report its progress to this watch.
  void Attach(CURL* handle);
  /// Before each transfer: reads TimeoutSeconds() afresh for the connection
  /// and the silence, and starts the clock.
  void Start();

 private:
  static int OnProgress(void* watch, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent);

  CURL* handle_ = nullptr;
  std::chrono::steady_clock::duration allowed_{};
  std::chrono::steady_clock::time_point last_movement_{};
  curl_off_t received_ = 0;
  curl_off_t sent_ = 0;
  long header_bytes_ = 0;
};

/// The settings every transfer has: http and https only (redirects too), TLS
/// verified against the system's store, the time-outs (kept by `watch`,
/// which is attached), no signals, no decoding of the body, and at most 20
/// redirects followed.
void ApplyCommonOptions(CURL* handle, SilenceWatch& watch);

/// `text` up to, and without, its first CR or LF.
std::string_view BeforeLineBreak(std::string_view text);

/// `text` with every blank, control byte, DEL and byte of 0x80 or more
/// written as %XX (capital digits), so that it can stand in an address; other
/// bytes unchanged.
std::string EscapeUnsafeBytes(std::string_view text);

/// The header block of the last response a transfer received, gathered from
/// curl's header callback, each line ended by "\r\n".
class ResponseHead {
 public:
  /// One line as curl delivers it (with its line end).
  void AddLine(std::string_view line);
  /// The block once its empty line has arrived, else "".
  std::string_view Block() const {
    return complete_ ? std::string_view(block_) : std::string_view();
  }
  /// True when any response of the transfer carried a Set-Cookie line.
  bool SawCookie() const { return saw_cookie_; }
  /// True when the block is complete and is a final answer (not 1xx).
  bool IsFinal() const;

 private:
  std::string block_;
  bool complete_ = false;
  bool saw_cookie_ = false;
};

/// A curl header callback feeding the ResponseHead passed as CURLOPT_HEADERDATA.
size_t CollectHeaderLine(char* data, size_t size, size_t count, void* head);

}  // namespace rt::internet
