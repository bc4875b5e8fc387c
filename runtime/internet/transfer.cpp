#include "runtime/internet/transfer.h"

#include <strings.h>

#include <cstdlib>
#include <mutex>

namespace rt::internet {
namespace {

constexpr long kDefaultTimeoutSeconds = 60;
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
  const char* text = std::getenv("VANTRELO_HTTP_TIMEOUT_SECONDS");
  if (text == nullptr) return kDefaultTimeoutSeconds;
  char* end = nullptr;
  long seconds = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || seconds <= 0) return kDefaultTimeoutSeconds;
  return seconds;
}

void ApplyCommonOptions(CURL* handle) {
  long seconds = TimeoutSeconds();
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaximumRedirects);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, seconds);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, seconds);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, CollectHeaderLine);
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
