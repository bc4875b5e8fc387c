#include "runtime/internet/internet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/internet/cookie_jar.h"
#include "runtime/internet/transfer.h"

namespace rt {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// The first room a body of unknown length gets.
constexpr std::size_t kFirstRoom = std::size_t{64} << 10;

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The body being received, the handle receiving it and the most it may hold.
struct Download {
  CURL* handle = nullptr;
  std::size_t limit = 0;
  std::string body;
};

// Room for at least `needed` bytes of a body that may hold `limit`: the
// smallest of limit, limit / 2, limit / 4, ... that holds it. Each step at
// least doubles the room, and the last is the limit itself, so the old and
// the new buffer together never hold more than the limit while the body is
// copied over (doubling on past a room just below the limit would).
std::size_t RoomFor(std::size_t needed, std::size_t limit) {
  std::size_t room = limit;
  while (room / 2 >= needed && room / 2 >= kFirstRoom) room /= 2;
  return room;
}

size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  Download* download = static_cast<Download*>(target);
  std::string& body = download->body;
  std::size_t arriving = size * count;
  std::size_t taken = std::min(arriving, download->limit - body.size());
  if (body.empty() && taken > 0) {
    // Room for the announced length at once spares the copies of growing.
    curl_off_t length = -1;
    curl_easy_getinfo(download->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    bool announced = length > 0 && static_cast<std::uint64_t>(length) <= download->limit;
    body.reserve(announced ? static_cast<std::size_t>(length) : RoomFor(taken, download->limit));
  }
  if (body.size() + taken > body.capacity()) {
    body.reserve(RoomFor(body.size() + taken, download->limit));
  }
  body.append(data, taken);
  // Taking less than arrived fails the transfer: the body is over the limit.
  return taken;
}

// One easy handle per thread, set up once: curl keeps its connections (and
// TLS sessions) between the reads, which every image of a product pays for.
class HttpReader {
 public:
  HttpReader() : handle_(internet::NewEasyHandle()) {
    if (!handle_) return;
    CURL* handle = handle_.get();
    internet::ApplyCommonOptions(handle, watch_);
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

  HttpFileRead Read(const Text& address) {
    if (!handle_) return {};
    std::string_view text = TrimBlanks(internet::BeforeLineBreak(address.view()));
    std::string url = internet::EscapeUnsafeBytes(text.substr(0, text.find('#')));
    CURL* handle = handle_.get();
    // Read again on every call so that the time-out and the limit follow the
    // environment.
    watch_.Start();
    Download download{handle, internet::BodyLimitBytes(), {}};
    internet::ResponseHead head;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &head);
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    if (head.SawCookie()) internet::CookieJar::Shared().CookiesArrived();
    // curl ends a transfer as a success only when the body came to the end
    // the response gave it; every way of breaking off is an error.
    return {Bytes(std::move(download.body)), result == CURLE_OK};
  }

 private:
  internet::SilenceWatch watch_;  // attached to handle_, so it lives longer
  internet::EasyHandle handle_;
  internet::StringList headers_;
};

}  // namespace

const char* InternetLibraryName() { return "internet.rtl"; }

Bytes GetHttpFile(const Text& address) { return ReadHttpFile(address).body; }

HttpFileRead ReadHttpFile(const Text& address) {
  thread_local HttpReader reader;
  return reader.Read(address);
}

}  // namespace rt
