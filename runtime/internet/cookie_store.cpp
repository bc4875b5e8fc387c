#include "runtime/internet/cookie_store.h"

#include <cstdlib>
#include <string_view>

#include "runtime/internet/cookie_file.h"
#include "runtime/internet/cookie_jar.h"

namespace rt {
namespace {

bool IsCleanField(std::string_view field) {
  return field.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string_view::npos;
}

const char* Truth(bool value) { return value ? "TRUE" : "FALSE"; }

CookieRecord RecordOf(std::string_view line) {
  CookieRecord record;
  std::vector<std::string_view> fields = internet::CookieLineFields(line, &record.http_only);
  fields.resize(7);
  if (fields[0].starts_with('.')) fields[0].remove_prefix(1);
  record.domain = fields[0];
  record.include_subdomains = fields[1] == "TRUE";
  record.path = fields[2];
  record.secure = fields[3] == "TRUE";
  record.expires = std::strtoll(std::string(fields[4]).c_str(), nullptr, 10);
  record.name = fields[5];
  record.value = fields[6];
  return record;
}

std::string LineOf(const CookieRecord& cookie) {
  // An expiry of 0 means a session cookie in the format, so a cookie that
  // ends in the past is given as 1, which the store drops.
  long long expires = cookie.expires < 0 ? 1 : static_cast<long long>(cookie.expires);
  std::string line = cookie.http_only ? std::string(internet::kHttpOnlyPrefix) : std::string();
  line += (cookie.include_subdomains ? "." : "") + cookie.domain + "\t";
  line += std::string(Truth(cookie.include_subdomains)) + "\t";
  line += (cookie.path.empty() ? "/" : cookie.path) + "\t";
  line += std::string(Truth(cookie.secure)) + "\t" + std::to_string(expires) + "\t";
  line += cookie.name + "\t" + cookie.value;
  return line;
}

}  // namespace

std::vector<CookieRecord> SharedCookies() {
  std::vector<CookieRecord> records;
  for (const std::string& line : internet::CookieJar::Shared().Lines()) {
    records.push_back(RecordOf(line));
  }
  return records;
}

bool StoreSharedCookie(const CookieRecord& cookie) {
  // curl keeps a dotted domain as given and then never sends the cookie to
  // the domain's own host, though the file and SharedCookies show it plain.
  CookieRecord stored = cookie;
  stored.domain.erase(0, stored.domain.find_first_not_of('.'));
  if (stored.domain.empty() || stored.name.empty()) return false;
  for (const std::string* field : {&stored.domain, &stored.path, &stored.name, &stored.value}) {
    if (!IsCleanField(*field)) return false;
  }
  internet::CookieJar::Shared().Add(LineOf(stored));
  return true;
}

std::string SharedCookieFilePath() { return internet::CookieJar::Shared().path(); }

}  // namespace rt
