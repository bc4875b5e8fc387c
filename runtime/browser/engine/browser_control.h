#pragma once
// The live control of a WebBrowser unit: a Qt WebEngine view on the shared
// profile, which raises the unit's events and answers its lookups.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <deque>
#include <memory>
#include <optional>

#include "runtime/browser/web_browser.h"

namespace rt {

class BrowserControl final : public QWebEngineView {
 public:
  /// The control of `unit` under `parent`, borderless, on the shared
  /// profile, holding the shared store's cookies.
  BrowserControl(WebBrowser& unit, QWidget* parent);
  /// Answers the engine still owes (it gives them while the page is
  /// destroyed, after this control is gone) are dropped.
  ~BrowserControl() override;

  /// Starts loading `url`; nothing for an empty one.
  void Navigate(const QUrl& url);

  /// The outer HTML of the element with `id` in the top-level document, or
  /// nothing when there is none or the page did not answer in time. Handles
  /// events (not the user's input) while it waits; a close of the window
  /// asked for meanwhile is carried out afterwards. An answer that comes
  /// after the wait (an engine slowed by a loaded machine) is kept for the
  /// document on display and announces it again with a document-ready
  /// event, whose lookup of the same id then gets it at once; one that comes
  /// once the control is being destroyed is dropped.
  std::optional<QString> ElementOuterHtml(const QString& id);

  /// Raises the unit's before-navigate event for `url`; false when its
  /// handler cancelled the navigation.
  bool RaiseBeforeNavigate(const QUrl& url);

 private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  /// Opens `url` of a page's new window in the control, once the page on
  /// display has loaded.
  void OpenInstead(const QUrl& url);
  void QueueDocumentReady(const QUrl& url);
  void RaisePendingDocumentReady();
  void KeepLateAnswer(const QUrl& document, const QString& id, const QVariant& value);

  // A lookup's answer that came after its wait, for the document on display.
  struct LateAnswer {
    QUrl document;
    QString id;
    QVariant value;
  };

  WebBrowser* unit_;
  int handlers_running_ = 0;
  bool loading_ = false;
  std::optional<LateAnswer> late_answer_;
  QUrl deferred_address_;
  std::deque<QUrl> pending_ready_;
  // Expires when destruction begins, before the page (a child) is destroyed
  // and hands out the answers it still owes. A QPointer would still point
  // here then: it clears only once the widget has destroyed its children.
  std::shared_ptr<BrowserControl*> alive_ = std::make_shared<BrowserControl*>(this);
};

}  // namespace rt
