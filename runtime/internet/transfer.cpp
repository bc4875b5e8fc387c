#include "runtime/internet/transfer.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace rt::internet {
namespace {

constexpr long kDefaultTimeoutSeconds = 60;
// Longer than any wait means anything, short enough for the steady clock.
constexpr unsigned long long kLongestTimeoutSeconds = 1'000'000'000;
constexpr std::size_t kDefaultBodyLimitBytes = std::size_t{256} << 20;
// Browsers stop at 20 as well; without a limit a redirect loop never ends.
constexpr long kMaximumRedirects = 20;

void EnsureCurlReady() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The environment's value of `name` when it is a positive decimal number,
// else `fallback`; at most `maximum`.
unsigned long long PositiveSetting(const char* name, unsigned long long fallback,
                                   unsigned long long maximum) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text < '0' || *text > '9') return fallback;
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || value == 0) return fallback;
  return errno == ERANGE ? maximum : std::min(value, maximum);
}

}  // namespace

EasyHandle NewEasyHandle() {
  EnsureCurlReady();
  return EasyHandle(curl_easy_init());
}

bool AppendLine(StringList& list, const std::string& line) {
  curl_slist* longer = curl_slist_append(list.get(), line.c_str());
  if (longer == nullptr) return false;
  list.release();
  list.reset(longer);
  return true;
}

long TimeoutSeconds() {
  return static_cast<long>(PositiveSetting("VANTRELO_HTTP_TIMEOUT_SECONDS", kDefaultTimeoutSeconds,
                                           kLongestTimeoutSeconds));
}

std::size_t BodyLimitBytes() {
  return static_cast<std::size_t>(
      PositiveSetting("VANTRELO_HTTP_BODY_LIMIT_BYTES", kDefaultBodyLimitBytes, SIZE_MAX));
}

void SilenceWatch::Attach(CURL* handle) {
  handle_ = handle;
  // curl's own low-speed limit averages over its window, so a trickle slower
  // than a byte a second is cut though it never stops; this watch asks only
  // whether anything moved.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &SilenceWatch::OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

void SilenceWatch::Start() {
  long seconds = TimeoutSeconds();
  if (handle_ != nullptr) curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, seconds);
  allowed_ = std::chrono::seconds(seconds);
  last_movement_ = std::chrono::steady_clock::now();
  received_ = 0;
  sent_ = 0;
  header_bytes_ = 0;
}

int SilenceWatch::OnProgress(void* watch, curl_off_t, curl_off_t received, curl_off_t,
                             curl_off_t sent) {
  SilenceWatch* self = static_cast<SilenceWatch*>(watch);
  // The counters count body bytes only; header lines count as movement too,
  // or a slow server's long head would look like silence.
  long header_bytes = 0;
  curl_easy_getinfo(self->handle_, CURLINFO_HEADER_SIZE, &header_bytes);
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  if (received != self->received_ || sent != self->sent_ || header_bytes != self->header_bytes_) {
    self->received_ = received;
    self->sent_ = sent;
    self->header_bytes_ = header_bytes;
    self->last_movement_ = now;
    return 0;
  }
  return now - self->last_movement_ >= self->allowed_ ? 1 : 0;
}

void ApplyCommonOptions(CURL* handle, SilenceWatch& watch) {
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaximumRedirects);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, CollectHeaderLine);
  watch.Attach(handle);
  watch.Start();
}

std::string_view BeforeLineBreak(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

std::string EscapeUnsafeBytes(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char byte : text) {
    unsigned char value = static_cast<unsigned char>(byte);
    if (value > 0x20 && value < 0x7F) {
      escaped += byte;
      continue;
    }
    escaped += '%';
    escaped += kHexDigits[value >> 4];
    escaped += kHexDigits[value & 0x0F];
  }
  return escaped;
}

void ResponseHead::AddLine(std::string_view line) {
  // A new status line after a finished block begins the next response (a
  // redirect followed, or an interim 1xx answer).
  if (complete_ && StartsWithNoCase(line, "HTTP/")) {
    block_.clear();
    complete_ = false;
  }
  if (complete_) return;  // trailers of a chunked body
  std::string_view content = line.substr(0, line.find_last_not_of("\r\n") + 1);
  if (StartsWithNoCase(content, "Set-Cookie:")) saw_cookie_ = true;
  block_.append(content);
  block_.append("\r\n");
  if (content.empty()) complete_ = true;
}

bool ResponseHead::IsFinal() const {
  if (!complete_) return false;
  std::size_t blank = block_.find(' ');
  return blank == std::string::npos || blank + 1 >= block_.size() || block_[blank + 1] != '1';
}

size_t CollectHeaderLine(char* data, size_t size, size_t count, void* head) {
  static_cast<ResponseHead*>(head)->AddLine(std::string_view(data, size * count));
  return size * count;
}

}  // namespace rt::internet
