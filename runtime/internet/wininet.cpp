/*
 * Carries out HTTP requests on libcurl behind a set of handle-based calls: open a session, connect
 * to a host, open a request, send it, read it. Each object copies the settings it needs from the
 * one it is opened under, while the handle table records the parent, so that closing a handle also
 * closes what was opened beneath it. Network traffic starts with HttpSendRequestA and moves on
 * only inside that call and InternetReadFile, on the caller's thread. The table's lock covers
 * lookups, not the use of what they return, so calls on one request must not overlap each other or
 * its closing.
 */
#include "runtime/internet/wininet.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/internet/cookie_jar.h"
#include "runtime/internet/transfer.h"

namespace rt {
namespace {

using internet::BeforeLineBreak;

constexpr long kDefaultHttpPort = 80;
constexpr long kDefaultHttpsPort = 443;
constexpr int kHighestPort = 65535;
// Longest single wait for the sockets. Each return lets curl_multi_perform run the progress
// callback, so a silent transfer is noticed about a second after its time-out at the latest.
constexpr long kPollMilliseconds = 1000;

// Cutting at the first CR or LF keeps an argument from adding lines of its own to the request:
// "GET\r\nX: y" becomes "GET". Null counts as empty.
std::string CutText(const char* text) {
  return text == nullptr ? std::string() : std::string(BeforeLineBreak(text));
}

bool NameIs(std::string_view line, std::string_view name) {
  // The colon has to follow the name directly, so "Accept-Language: en" is not taken for "Accept".
  // The size test comes first because it makes the index valid.
  return line.size() > name.size() && line[name.size()] == ':' &&
         strncasecmp(line.data(), name.data(), name.size()) == 0;
}

// The proxies an internet handle was opened with, "host:port" or "" each.
struct ProxyList {
  std::string http;
  std::string https;
};

// Without a port curl would take its own proxy default, 1080. "cache" becomes "cache:80";
// "cache:3128" stays as it is.
std::string WithPort(std::string_view entry) {
  std::string proxy(entry);
  if (proxy.find(':') == std::string::npos) proxy += ":80";
  return proxy;
}

// Parses "http=h:p https=h:p h:p" (blanks or ";" between entries). Entries of
// other schemes are not ours to serve and are passed over.
std::optional<ProxyList> ParseProxyList(std::string_view list) {
  // Later entries win: "http=a:1;b" first sets http to "a:1", then "b", which has no scheme, sets
  // both to "b:80". A list without one usable entry, the empty list included, gives nullopt, on
  // which InternetOpenA fails.
  ProxyList proxies;
  bool any = false;
  while (!list.empty()) {
    std::size_t end = list.find_first_of(" ;\t");
    std::string_view entry = list.substr(0, end);
    // For the last entry `end` is npos and `end + 1` would wrap to 0, removing nothing and looping
    // forever.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    std::size_t equals = entry.find('=');
    std::string_view scheme = equals == std::string_view::npos ? "" : entry.substr(0, equals);
    std::string_view address = equals == std::string_view::npos ? entry : entry.substr(equals + 1);
    if (address.starts_with("http://")) address.remove_prefix(7);
    // Comes from two separators in a row, or from an entry such as "http=" that names no address.
    if (address.empty()) continue;
    bool for_http =
        scheme.empty() || (scheme.size() == 4 && strncasecmp(scheme.data(), "http", 4) == 0);
    bool for_https =
        scheme.empty() || (scheme.size() == 5 && strncasecmp(scheme.data(), "https", 5) == 0);
    if (for_http) proxies.http = WithPort(address);
    if (for_https) proxies.https = WithPort(address);
    any = any || for_http || for_https;
  }
  if (!any) return std::nullopt;
  return proxies;
}

bool IsHostByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_';
}

bool IsAddressLiteralByte(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') ||
         (byte >= 'A' && byte <= 'F') || byte == ':' || byte == '.';
}

// The host is pasted into the URL between "://" and ":port", so bytes such as "/", "@" or "?" that
// would shift the URL's parts are refused. Colons pass only within brackets, where just the kind
// of byte is checked; HttpOpenRequestA leaves the real parsing to curl.
bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](char byte) { return IsAddressLiteralByte(byte); });
  }
  return std::all_of(host.begin(), host.end(), [](char byte) { return IsHostByte(byte); });
}

// The verb goes into the request line, where a blank would end it early; only visible ASCII
// passes.
bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char byte) {
    unsigned char value = static_cast<unsigned char>(byte);
    return value > 0x20 && value < 0x7F;
  });
}

// The header text as curl takes it: one entry per line, a value-less line in
// the form that makes curl send it empty.
std::vector<std::string> HeaderLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The LF of a CRLF pair shows up here as an empty line.
    if (line.empty()) continue;
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        line.find_first_not_of(" \t", colon + 1) == std::string_view::npos) {
      // "X-Empty: " becomes "X-Empty;", which curl sends as "X-Empty:". Passed on with the colon,
      // it would instead tell curl to leave that header out.
      lines.push_back(std::string(line.substr(0, colon)) + ";");
      continue;
    }
    lines.emplace_back(line);
  }
  return lines;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    // The second form finds the headers that HeaderLines rewrote: "Accept;" is one byte longer
    // than "Accept" and ends in ";". Missing it would make Prepare add "Accept:" beside the
    // caller's empty header.
    return NameIs(line, name) || (line.size() == name.size() + 1 && line.back() == ';' &&
                                  strncasecmp(line.data(), name.data(), name.size()) == 0);
  });
}

// Every handle is an object of the table below.
class HandleObject {
 public:
  // Virtual because the table destroys objects through this base, and because Find's dynamic_cast
  // needs a polymorphic type.
  virtual ~HandleObject() = default;
};

class InternetSession : public HandleObject {
 public:
  // Unset when the caller gave no agent; Prepare then sets none and curl sends no User-Agent line.
  std::optional<std::string> agent;
  bool through_proxy = false;
  ProxyList proxies;
};

class InternetConnection : public HandleObject {
 public:
  InternetSession session;
  std::string host;
  // 0 stands for the scheme's default port, which is settled in HttpOpenRequestA, where the flags
  // first tell http from https.
  int port = 0;
};

// One request and its transfer, driven by a multi handle so that the body
// is handed out as it arrives rather than held whole.
class InternetRequest : public HandleObject {
 public:
  InternetSession session;
  std::string url;
  std::string verb;
  bool version_1_0 = false;
  DWORD flags = 0;

  ~InternetRequest() override {
    // curl wants an easy handle taken out of its multi handle before either is cleaned up. Member
    // destruction alone would clean up multi_, declared last of the two, with easy_ still in it.
    if (multi_ && easy_) curl_multi_remove_handle(multi_.get(), easy_.get());
  }

  BOOL Send(std::string_view headers, std::string_view body);
  BOOL Read(void* buffer, DWORD size, DWORD* read);
  BOOL QueryRawHeaders(void* buffer, DWORD* length);

 private:
  bool Prepare(std::string_view headers, std::string_view body);
  void Pump();
  bool HasPending() const { return pending_offset_ < pending_.size(); }
  static size_t CollectBody(char* data, size_t size, size_t count, void* request);
  static size_t CollectHead(char* data, size_t size, size_t count, void* request);

  // The list, the body and the watch outlive the handles that point at them.
  internet::StringList header_list_;
  std::string body_;
  internet::SilenceWatch watch_;
  internet::EasyHandle easy_;
  internet::MultiHandle multi_;
  internet::ResponseHead head_;
  // Body bytes received but not yet read; those before pending_offset_ have been handed out. Pump
  // is called only while nothing is pending, so this holds what one step delivered rather than the
  // whole body.
  std::string pending_;
  std::size_t pending_offset_ = 0;
  std::size_t body_limit_ = 0;
  // Never above body_limit_, so the subtraction in CollectBody cannot wrap.
  std::size_t body_received_ = 0;
  bool sent_ = false;
  // Once set, Pump is not called again and result_ is the outcome. Send also sets it when Prepare
  // fails, which keeps Read from pumping handles that may be null.
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  // A HEAD with a body goes out as a custom HEAD, for which curl would wait
  // for a body that never comes; the transfer is cut at the answer's head.
  bool cut_after_head_ = false;
  // Set when CollectHead stopped the transfer on purpose, so that Pump counts the resulting curl
  // error as success.
  bool cut_ = false;
};

bool InternetRequest::Prepare(std::string_view headers, std::string_view body) {
  easy_ = internet::NewEasyHandle();
  multi_.reset(curl_multi_init());
  if (!easy_ || !multi_) return false;
  CURL* easy = easy_.get();
  // Has to come before the options below: the header callback and the redirect protocols set there
  // replace the common ones. It also starts the watch's clock, which is enough for a request that
  // is sent once.
  internet::ApplyCommonOptions(easy, watch_);
  body_limit_ = internet::BodyLimitBytes();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Keeps "/a/../b" as the caller wrote it; curl would otherwise shorten it to "/b".
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                   version_1_0 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &InternetRequest::CollectHead);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &InternetRequest::CollectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  // Chosen by the request's own scheme: with only "http=a:1" given, an https request goes direct.
  const std::string& proxy = secure ? session.proxies.https : session.proxies.http;
  // An empty proxy also keeps curl from taking one from the environment.
  std::string proxy_address = session.through_proxy && !proxy.empty() ? "http://" + proxy : "";
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy_address.c_str());
  // Set to empty so that no_proxy in the environment cannot exempt hosts from the session's proxy.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (session.agent) curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent->c_str());
  if ((flags & INTERNET_FLAG_NO_COOKIES) == 0) internet::CookieJar::Shared().Attach(easy);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION,
                   (flags & INTERNET_FLAG_NO_AUTO_REDIRECT) != 0 ? 0L : 1L);
  // Following a redirect to the other scheme takes the flag for that direction; without it such a
  // redirect ends the transfer with an error.
  bool other_scheme_allowed = secure ? (flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) != 0
                                     : (flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS) != 0;
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                   other_scheme_allowed ? "http,https" : (secure ? "https" : "http"));

  // A GET drops any body given. Other verbs use curl's POST path, with the method word replaced
  // unless it is POST itself: a PUT is a POST sent under the name "PUT". Only a HEAD without a
  // body can use NOBODY.
  bool sends_body = verb != "GET";
  if (verb == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (verb == "HEAD" && body.empty()) {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    sends_body = false;
  } else if (verb != "POST") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
    cut_after_head_ = verb == "HEAD";
  }
  if (sends_body) {
    // curl keeps only the pointer given as POSTFIELDS, so the bytes need a copy that lasts as long
    // as the transfer. The explicit size lets zero bytes through.
    body_.assign(body);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
  }

  std::vector<std::string> lines = HeaderLines(headers);
  // curl's own lines that the caller did not ask for stay out.
  if (!HasHeader(lines, "Accept")) lines.push_back("Accept:");
  // With POSTFIELDS curl would otherwise label the body as form data. These lines are added after
  // HeaderLines has run, which would turn them into headers sent empty.
  if (!HasHeader(lines, "Content-Type")) lines.push_back("Content-Type:");
  // Keeps curl from announcing a large body with "Expect: 100-continue" and holding it back for
  // the answer.
  lines.push_back("Expect:");
  for (const std::string& line : lines) {
    if (!internet::AppendLine(header_list_, line)) return false;
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_.get());
  return curl_multi_add_handle(multi_.get(), easy) == CURLM_OK;
}

BOOL InternetRequest::Send(std::string_view headers, std::string_view body) {
  if (sent_) return FALSE;
  // Set before Prepare, so a request gets one attempt even when the preparation fails.
  sent_ = true;
  if (!Prepare(headers, body)) {
    done_ = true;
    result_ = CURLE_FAILED_INIT;
    return FALSE;
  }
  // Redirects are followed before the first body byte, so the head known
  // then is the final one.
  while (!done_ && !HasPending()) Pump();
  // FALSE only when the transfer failed without a complete head. A 404 is TRUE, and so is a
  // transfer that broke after its head; that failure shows up in Read.
  return done_ && result_ != CURLE_OK && head_.Block().empty() ? FALSE : TRUE;
}

BOOL InternetRequest::Read(void* buffer, DWORD size, DWORD* read) {
  if (read == nullptr) return FALSE;
  *read = 0;
  if (!sent_ || (buffer == nullptr && size > 0)) return FALSE;
  while (!done_ && !HasPending()) Pump();
  if (HasPending()) {
    // Hands out what is there instead of filling the buffer, so a short count is not the end. The
    // end is TRUE with a count of 0; a failed transfer gives its remaining bytes first and FALSE
    // after them.
    std::size_t count = std::min<std::size_t>(size, pending_.size() - pending_offset_);
    std::memcpy(buffer, pending_.data() + pending_offset_, count);
    pending_offset_ += count;
    if (!HasPending()) {
      pending_.clear();
      pending_offset_ = 0;
    }
    *read = static_cast<DWORD>(count);
    return TRUE;
  }
  return result_ == CURLE_OK ? TRUE : FALSE;
}

BOOL InternetRequest::QueryRawHeaders(void* buffer, DWORD* length) {
  std::string_view block = head_.Block();
  if (block.empty() || length == nullptr) return FALSE;
  // The length counts the closing zero on failure but not on success: for a block of 40 bytes, a
  // buffer of 40 gives FALSE and 41, a buffer of 41 gives TRUE and 40.
  if (buffer == nullptr || block.size() + 1 > *length) {
    *length = static_cast<DWORD>(block.size() + 1);
    return FALSE;
  }
  std::memcpy(buffer, block.data(), block.size());
  static_cast<char*>(buffer)[block.size()] = '\0';
  *length = static_cast<DWORD>(block.size());
  return TRUE;
}

// One step of the transfer: lets curl do what it can without blocking, notes whether it finished,
// and waits for the sockets only if neither the end nor a body byte came. Callers loop on it.
void InternetRequest::Pump() {
  int running = 0;
  if (curl_multi_perform(multi_.get(), &running) != CURLM_OK) {
    done_ = true;
    result_ = CURLE_FAILED_INIT;
    return;
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    done_ = true;
    result_ = cut_ ? CURLE_OK : message->data.result;
  }
  // Reached once per transfer, since nobody pumps after done_ is set.
  if (done_ && (flags & INTERNET_FLAG_NO_COOKIES) == 0 && head_.SawCookie()) {
    internet::CookieJar::Shared().CookiesArrived();
  }
  if (!done_ && !HasPending())
    curl_multi_poll(multi_.get(), nullptr, 0, kPollMilliseconds, nullptr);
}

size_t InternetRequest::CollectHead(char* data, size_t size, size_t count, void* request) {
  InternetRequest* self = static_cast<InternetRequest*>(request);
  self->head_.AddLine(std::string_view(data, size * count));
  // An interim answer such as "100 Continue" must not cut the transfer, as the real head is still
  // to come.
  if (!self->cut_after_head_ || !self->head_.IsFinal()) return size * count;
  self->cut_ = true;
  // A count other than the one delivered makes curl abort the transfer; cut_ marks this as
  // intended.
  return 0;
}

size_t InternetRequest::CollectBody(char* data, size_t size, size_t count, void* request) {
  InternetRequest* self = static_cast<InternetRequest*>(request);
  // With a limit of 100 and 90 received, a chunk of 16 gives 10 bytes to pending_, and returning
  // 10 instead of 16 stops curl.
  std::size_t taken = std::min(size * count, self->body_limit_ - self->body_received_);
  self->pending_.append(data, taken);
  self->body_received_ += taken;
  // Taking less than arrived fails the transfer: the body is over the limit,
  // and the bytes up to it are handed out before the failure.
  return taken;
}

// The open handles. A handle's value is its number in this table, never
// reused, so a closed handle stays invalid.
class HandleTable {
 public:
  static HandleTable& Shared() {
    static HandleTable table;
    return table;
  }

  HINTERNET Add(HINTERNET parent, std::unique_ptr<HandleObject> object) {
    std::lock_guard lock(mutex_);
    std::uintptr_t number = next_number_++;
    entries_[number] = Entry{reinterpret_cast<std::uintptr_t>(parent), std::move(object)};
    return reinterpret_cast<HINTERNET>(number);
  }

  template <typename Object>
  Object* Find(HINTERNET handle) {
    // Null for a number that is unknown or closed, and for an object of another type, such as a
    // session's handle given where a request is due. The pointer outlives the lock but not the
    // handle: it dangles once the handle or a parent is closed.
    std::lock_guard lock(mutex_);
    auto found = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == entries_.end()) return nullptr;
    return dynamic_cast<Object*>(found->second.object.get());
  }

  bool Close(HINTERNET handle) {
    std::vector<std::unique_ptr<HandleObject>> closed;
    {
      std::lock_guard lock(mutex_);
      std::uintptr_t number = reinterpret_cast<std::uintptr_t>(handle);
      if (entries_.find(number) == entries_.end()) return false;
      CloseLocked(number, closed);
    }
    // Objects end outside the lock: ending a request may write the cookie
    // file.
    return true;
  }

 private:
  struct Entry {
    std::uintptr_t parent = 0;
    std::unique_ptr<HandleObject> object;
  };

  // `number` must be in the table. Closing session 1 with connection 2 and request 3 below it
  // moves out 3, then 2, then 1. The children are listed first because the recursion erases
  // entries, which would upset a loop still running over the map.
  void CloseLocked(std::uintptr_t number, std::vector<std::unique_ptr<HandleObject>>& closed) {
    std::vector<std::uintptr_t> children;
    for (const auto& [child, entry] : entries_) {
      if (entry.parent == number) children.push_back(child);
    }
    for (std::uintptr_t child : children) CloseLocked(child, closed);
    auto found = entries_.find(number);
    closed.push_back(std::move(found->second.object));
    entries_.erase(found);
  }

  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, Entry> entries_;
  // Starts at 1 because 0 is the null handle, which reports failure and stands for "no parent" in
  // a session's entry.
  std::uintptr_t next_number_ = 1;
};

}  // namespace

HINTERNET InternetOpenA(const char* agent, DWORD access_type, const char* proxy, const char*,
                        DWORD) {
  auto session = std::make_unique<InternetSession>();
  std::string agent_text = CutText(agent);
  if (!agent_text.empty()) session->agent = agent_text;
  if (access_type == INTERNET_OPEN_TYPE_PROXY) {
    std::optional<ProxyList> proxies = ParseProxyList(CutText(proxy));
    if (!proxies) return nullptr;
    session->through_proxy = true;
    session->proxies = *proxies;
  } else if (access_type != INTERNET_OPEN_TYPE_DIRECT) {
    return nullptr;
  }
  return HandleTable::Shared().Add(nullptr, std::move(session));
}

// Only checks and records the target; no connection is made here, and the arguments left unnamed
// have no effect.
HINTERNET InternetConnectA(HINTERNET internet, const char* host, INTERNET_PORT port, const char*,
                           const char*, DWORD service, DWORD, std::uintptr_t) {
  HandleTable& table = HandleTable::Shared();
  InternetSession* session = table.Find<InternetSession>(internet);
  if (session == nullptr || service != INTERNET_SERVICE_HTTP) return nullptr;
  if (port < 0 || port > kHighestPort) return nullptr;
  std::string host_text = CutText(host);
  if (!IsHostName(host_text)) return nullptr;
  auto connection = std::make_unique<InternetConnection>();
  connection->session = *session;
  connection->host = host_text;
  connection->port = port;
  return table.Add(internet, std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* path,
                           const char* version, const char*, const char**, DWORD flags,
                           std::uintptr_t) {
  HandleTable& table = HandleTable::Shared();
  InternetConnection* parent = table.Find<InternetConnection>(connection);
  if (parent == nullptr) return nullptr;
  std::string verb_text = CutText(verb);
  if (verb_text.empty()) verb_text = "GET";
  if (!IsToken(verb_text)) return nullptr;
  std::string path_text = CutText(path);
  // "index.html" becomes "/index.html", and an empty or null path "/"; without the slash the text
  // would run into the port.
  if (path_text.empty() || path_text.front() != '/') path_text = "/" + path_text;
  bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  long port = parent->port != 0 ? parent->port : (secure ? kDefaultHttpsPort : kDefaultHttpPort);

  auto request = std::make_unique<InternetRequest>();
  request->session = parent->session;
  request->url = std::string(secure ? "https://" : "http://") + parent->host + ":" +
                 std::to_string(port) + internet::EscapeUnsafeBytes(path_text);
  request->verb = verb_text;
  // Every other version text, and null, means HTTP/1.1.
  request->version_1_0 = version != nullptr && std::string_view(version) == "HTTP/1.0";
  request->flags = flags;
  // Parsed here only to refuse a bad address at opening rather than at sending, with the same
  // as-is path rule that Prepare sets. curl_url_cleanup accepts null.
  CURLU* parsed = curl_url();
  bool parses = parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, request->url.c_str(),
                                                  CURLU_PATH_AS_IS) == CURLUE_OK;
  curl_url_cleanup(parsed);
  if (!parses) return nullptr;
  return table.Add(connection, std::move(request));
}

BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headers_length,
                      const void* body, DWORD body_length) {
  InternetRequest* object = HandleTable::Shared().Find<InternetRequest>(request);
  if (object == nullptr) return FALSE;
  std::string_view header_text;
  if (headers != nullptr) {
    // A length of -1 means the headers end at their zero byte; any other length is taken as given.
    // Both views only borrow the caller's memory, which is enough because Prepare copies what it
    // keeps.
    header_text = headers_length == static_cast<DWORD>(-1)
                      ? std::string_view(headers)
                      : std::string_view(headers, headers_length);
  }
  std::string_view body_bytes;
  if (body != nullptr) body_bytes = std::string_view(static_cast<const char*>(body), body_length);
  return object->Send(header_text, body_bytes);
}

BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD size, DWORD* read) {
  // Cleared before the lookup, so a bad handle also leaves a count of 0.
  if (read != nullptr) *read = 0;
  InternetRequest* object = HandleTable::Shared().Find<InternetRequest>(request);
  if (object == nullptr) return FALSE;
  return object->Read(buffer, size, read);
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD info_level, void* buffer, DWORD* length, DWORD*) {
  if (info_level != HTTP_QUERY_RAW_HEADERS_CRLF) return FALSE;
  InternetRequest* object = HandleTable::Shared().Find<InternetRequest>(request);
  if (object == nullptr) return FALSE;
  return object->QueryRawHeaders(buffer, length);
}

BOOL InternetCloseHandle(HINTERNET handle) {
  return HandleTable::Shared().Close(handle) ? TRUE : FALSE;
}

}  // namespace rt
