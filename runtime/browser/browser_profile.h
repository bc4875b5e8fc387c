#pragma once
// The engine's one profile for the process, which every browser control
// shares: where its cache lies, which user agent it sends, and the two-way
// sync of its cookies with the shared cookie store.

#include <QString>

class QWebEngineProfile;

namespace rt {

/// The profile, made on first use (REQUIRES: the application object exists)
/// and kept until the process ends. Its HTTP cache is on disk in
/// $XDG_CACHE_HOME/vantrelo (as it is at that moment), its other storage in
/// a folder "engine" there; it keeps no cookie file of its own. Downloads
/// are dropped. Every cookie the engine sets or removes reaches the shared
/// store as soon as the engine reports it.
QWebEngineProfile* BrowserProfile();

/// The user agent of every request the engine makes from now on; the
/// engine's own for an empty text. Kept for a profile made later.
void SetBrowserUserAgent(const QString& user_agent);

/// Makes the engine's cookies those of the shared store: each cookie of the
/// store goes in, and each the engine holds that the store no longer has
/// goes out. The engine takes them in order before any request it starts
/// afterwards.
void LoadSharedCookiesIntoEngine();

}  // namespace rt
