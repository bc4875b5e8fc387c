/*
 * Keeps the process's cookies in a libcurl share and mirrors the persistent ones to a file.
 * Handles given to Attach work on the share directly, so their new cookies reach the file at the
 * next save, which CookiesArrived and Add start. A save compares memory with synced_, the
 * persistent cookies as last read or written, and passes on only the differences. The file is
 * loaded once, in the constructor. The methods ending in Locked expect mutex_ to be held, except
 * during construction.
 */
#include "runtime/internet/cookie_jar.h"

#include <ctime>

#include "runtime/internet/cookie_file.h"

namespace rt::internet {

CookieJar& CookieJar::Shared() {
  static CookieJar jar;
  return jar;
}

CookieJar::CookieJar() : handle_(NewEasyHandle()), path_(CookieFilePath()) {
  share_ = curl_share_init();
  if (share_ == nullptr || handle_ == nullptr) return;
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieJar::Lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieJar::Unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_easy_setopt(handle_.get(), CURLOPT_SHARE, share_);
  // Without a path the jar works in memory alone; SaveLocked then returns early too.
  if (path_.empty()) return;
  std::optional<std::vector<std::string>> lines = ReadCookieFile(path_);
  if (!lines) return;
  for (const std::string& line : *lines) {
    curl_easy_setopt(handle_.get(), CURLOPT_COOKIELIST, line.c_str());
  }
  // In curl's own form, so that comparing with it later shows only changes.
  synced_ = PersistentLocked();
}

CookieJar::~CookieJar() {
  // The handle goes first, because curl refuses to clean up a share that a handle still uses.
  handle_.reset();
  if (share_ != nullptr) curl_share_cleanup(share_);
}

void CookieJar::Attach(CURL* handle) {
  if (share_ == nullptr) return;
  curl_easy_setopt(handle, CURLOPT_SHARE, share_);
  // The share holds the cookies; an empty file name switches the handle's
  // cookie engine on without reading any file.
  curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
}

void CookieJar::CookiesArrived() {
  std::lock_guard lock(mutex_);
  SaveLocked();
}

std::vector<std::string> CookieJar::Lines() {
  std::lock_guard lock(mutex_);
  return LinesLocked();
}

void CookieJar::Add(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (handle_ == nullptr) return;
  curl_easy_setopt(handle_.get(), CURLOPT_COOKIELIST, line.c_str());
  SaveLocked();
}

std::vector<std::string> CookieJar::LinesLocked() {
  std::vector<std::string> lines;
  if (handle_ == nullptr) return lines;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
  StringList owned(list);
  long long now = static_cast<long long>(std::time(nullptr));
  for (curl_slist* item = list; item != nullptr; item = item->next) {
    long long expiry = CookieExpiry(item->data);
    // Zero marks a session cookie and must pass. With now at 1000, expiries 0 and 1001 stay while
    // 1000 is dropped.
    if (expiry != 0 && expiry <= now) continue;
    lines.emplace_back(item->data);
  }
  return lines;
}

std::map<std::string, std::string> CookieJar::PersistentLocked() {
  std::map<std::string, std::string> persistent;
  for (std::string& line : LinesLocked()) {
    // The move takes effect only in the assignment, after CookieIdentity has read the line.
    if (CookieExpiry(line) != 0) persistent[CookieIdentity(line)] = std::move(line);
  }
  return persistent;
}

void CookieJar::SaveLocked() {
  if (path_.empty()) return;
  std::map<std::string, std::string> persistent = PersistentLocked();
  CookieChanges changes;
  for (const auto& [identity, line] : persistent) {
    auto synced = synced_.find(identity);
    // A cookie that is new or whose line differs in any field is stored; an unchanged one is left
    // out.
    if (synced == synced_.end() || synced->second != line) changes.stored.push_back(line);
  }
  // Gone from memory: removed here, expired, or become a session cookie.
  for (const auto& [identity, line] : synced_) {
    if (!persistent.contains(identity)) changes.removed.push_back(line);
  }
  if (changes.empty()) return;
  // On failure synced_ stays as it was, so the next save finds the same differences and tries them
  // again.
  if (!UpdateCookieFile(path_, changes, static_cast<long long>(std::time(nullptr)))) return;
  synced_ = std::move(persistent);
}

void CookieJar::Lock(CURL*, curl_lock_data data, curl_lock_access, void* jar) {
  // Curl calls this during operations that may already hold mutex_, hence separate locks, one for
  // each kind of data. The access argument is ignored, so readers exclude each other as well.
  static_cast<CookieJar*>(jar)->share_locks_.at(data).lock();
}

void CookieJar::Unlock(CURL*, curl_lock_data data, void* jar) {
  static_cast<CookieJar*>(jar)->share_locks_.at(data).unlock();
}

}  // namespace rt::internet
