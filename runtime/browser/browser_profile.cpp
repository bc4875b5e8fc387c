#include "runtime/browser/browser_profile.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkCookie>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <map>
#include <string>
#include <tuple>

#include "runtime/internet/cookie_store.h"

namespace rt {
namespace {

QString stored_user_agent;
QWebEngineProfile* made_profile = nullptr;

// A cookie as the engine knows it: by its domain as the engine writes it
// (a leading "." for a domain cookie), its path and its name.
using CookieKey = std::tuple<QString, QString, QByteArray>;

// What the engine holds, as it has reported it: the engine gives no way to
// ask synchronously.
std::map<CookieKey, QNetworkCookie>& EngineCookies() {
  static auto* cookies = new std::map<CookieKey, QNetworkCookie>;
  return *cookies;
}

QString PathOrRoot(const QString& path) { return path.isEmpty() ? QStringLiteral("/") : path; }

CookieKey KeyOf(const QNetworkCookie& cookie) {
  return {cookie.domain(), PathOrRoot(cookie.path()), cookie.name()};
}

CookieRecord RecordOf(const QNetworkCookie& cookie) {
  CookieRecord record;
  const QString domain = cookie.domain();
  record.include_subdomains = domain.startsWith(QLatin1Char('.'));
  record.domain = domain.mid(record.include_subdomains ? 1 : 0).toStdString();
  record.path = PathOrRoot(cookie.path()).toStdString();
  record.secure = cookie.isSecure();
  record.http_only = cookie.isHttpOnly();
  if (!cookie.isSessionCookie()) {
    // A persistent cookie never has the session value 0, even if it ended in 1970.
    const qint64 seconds = cookie.expirationDate().toSecsSinceEpoch();
    record.expires = seconds > 0 ? seconds : -1;
  }
  record.name = cookie.name().toStdString();
  record.value = cookie.value().toStdString();
  return record;
}

QNetworkCookie CookieOf(const CookieRecord& record) {
  QNetworkCookie cookie(QByteArray::fromStdString(record.name),
                        QByteArray::fromStdString(record.value));
  const QString domain = QString::fromStdString(record.domain);
  cookie.setDomain(record.include_subdomains ? QLatin1Char('.') + domain : domain);
  cookie.setPath(PathOrRoot(QString::fromStdString(record.path)));
  cookie.setSecure(record.secure);
  cookie.setHttpOnly(record.http_only);
  if (record.expires > 0) {
    cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(record.expires, Qt::UTC));
  }
  return cookie;
}

// The address a cookie is set or deleted for. A host-only cookie must go in
// without a domain attribute (which would make it a domain cookie) and with
// its host in the address; a secure one needs a secure address.
QUrl OriginOf(const QNetworkCookie& cookie) {
  QString host = cookie.domain();
  if (host.startsWith(QLatin1Char('.'))) host.remove(0, 1);
  QUrl origin;
  origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(host);
  origin.setPath(PathOrRoot(cookie.path()));
  return origin;
}

bool SameCookie(const QNetworkCookie& left, const QNetworkCookie& right) {
  return left.value() == right.value() && left.isSecure() == right.isSecure() &&
         left.isHttpOnly() == right.isHttpOnly() &&
         left.isSessionCookie() == right.isSessionCookie() &&
         (left.isSessionCookie() ||
          left.expirationDate().toSecsSinceEpoch() == right.expirationDate().toSecsSinceEpoch());
}

void SetEngineCookie(QWebEngineCookieStore* store, const QNetworkCookie& cookie) {
  if (cookie.domain().startsWith(QLatin1Char('.'))) {
    store->setCookie(cookie, OriginOf(cookie));
    return;
  }
  QNetworkCookie host_only = cookie;
  host_only.setDomain(QString());
  store->setCookie(host_only, OriginOf(cookie));
}

void OnEngineCookieAdded(const QNetworkCookie& cookie) {
  EngineCookies()[KeyOf(cookie)] = cookie;
  StoreSharedCookie(RecordOf(cookie));
}

void OnEngineCookieRemoved(const QNetworkCookie& cookie) {
  EngineCookies().erase(KeyOf(cookie));
  CookieRecord record = RecordOf(cookie);
  record.expires = -1;
  StoreSharedCookie(record);
}

QString CacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/vantrelo");
}

QWebEngineProfile* MakeProfile() {
  // A named profile: only a profile on disk keeps an HTTP cache on disk.
  auto* profile = new QWebEngineProfile(QStringLiteral("vantrelo"));
  const QString folder = CacheFolder();
  QDir().mkpath(folder);
  profile->setCachePath(folder);
  profile->setPersistentStoragePath(folder + QStringLiteral("/engine"));
  profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  // The shared store is the one place cookies are kept.
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  if (!stored_user_agent.isEmpty()) profile->setHttpUserAgent(stored_user_agent);
  QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });
  QWebEngineCookieStore* store = profile->cookieStore();
  QObject::connect(store, &QWebEngineCookieStore::cookieAdded, store, OnEngineCookieAdded);
  QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, store, OnEngineCookieRemoved);
  return profile;
}

}  // namespace

QWebEngineProfile* BrowserProfile() {
  // Never destroyed: pages still open at exit must not outlive their profile.
  if (!made_profile) made_profile = MakeProfile();
  return made_profile;
}

void SetBrowserUserAgent(const QString& user_agent) {
  stored_user_agent = user_agent;
  if (made_profile) made_profile->setHttpUserAgent(user_agent);
}

void LoadSharedCookiesIntoEngine() {
  QWebEngineCookieStore* store = BrowserProfile()->cookieStore();
  std::map<CookieKey, QNetworkCookie> wanted;
  for (const CookieRecord& record : SharedCookies()) {
    const QNetworkCookie cookie = CookieOf(record);
    wanted.emplace(KeyOf(cookie), cookie);
  }
  // Copied: the engine may report changes while this runs.
  const std::map<CookieKey, QNetworkCookie> held = EngineCookies();
  for (const auto& [key, cookie] : held) {
    if (!wanted.contains(key)) store->deleteCookie(cookie, OriginOf(cookie));
  }
  for (const auto& [key, cookie] : wanted) {
    auto found = held.find(key);
    if (found != held.end() && SameCookie(found->second, cookie)) continue;
    SetEngineCookie(store, cookie);
  }
}

}  // namespace rt
