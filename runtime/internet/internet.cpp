#include "runtime/internet/internet.h"

#include <string>
#include <string_view>

#include "runtime/internet/cookie_jar.h"
#include "runtime/internet/transfer.h"

namespace rt {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// A server may announce any length; beyond this the body grows as it comes.
constexpr curl_off_t kLargestReservation = curl_off_t{256} << 20;

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The body being received and the handle receiving it.
struct Download {
  CURL* handle = nullptr;
  std::string body;
};

size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  Download* download = static_cast<Download*>(target);
  if (download->body.empty()) {
    // Room for the announced length at once spares the copies of growing.
    curl_off_t length = -1;
    curl_easy_getinfo(download->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0 && length <= kLargestReservation) {
      download->body.reserve(static_cast<std::size_t>(length));
    }
  }
  download->body.append(data, size * count);
  return size * count;
}

// One easy handle per thread, set up once: curl keeps its connections (and
// TLS sessions) between the reads, which every image of a product pays for.
class HttpReader {
 public:
  HttpReader() : handle_(internet::NewEasyHandle()) {
    if (!handle_) return;
    CURL* handle = handle_.get();
    internet::ApplyCommonOptions(handle);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
    // Without Keep-Alive an HTTP/1.0 server closes every connection.
    internet::AppendLine(headers_, "Accept: */*");
    internet::AppendLine(headers_, "Connection: Keep-Alive");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
    internet::CookieJar::Shared().Attach(handle);
  }

  Bytes Read(const Text& address) {
    if (!handle_) return Bytes();
    std::string_view text = TrimBlanks(internet::BeforeLineBreak(address.view()));
    std::string url = internet::EscapeUnsafeBytes(text.substr(0, text.find('#')));
    CURL* handle = handle_.get();
    // Read again on every call so that the time-out follows the environment.
    long seconds = internet::TimeoutSeconds();
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, seconds);
    Download download{handle, {}};
    internet::ResponseHead head;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &head);
    curl_easy_perform(handle);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    if (head.SawCookie()) internet::CookieJar::Shared().CookiesArrived();
    return Bytes(std::move(download.body));
  }

 private:
  internet::EasyHandle handle_;
  internet::StringList headers_;
};

}  // namespace

const char* InternetLibraryName() { return "internet.rtl"; }

Bytes GetHttpFile(const Text& address) {
  thread_local HttpReader reader;
  return reader.Read(address);
}

}  // namespace rt
