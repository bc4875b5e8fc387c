/*
 * Shows web pages in a widget and passes the engine's activity to a unit's two handlers, one asked
 * before a navigation and one told when a load has finished. Finished loads wait in pending_ready_
 * and are raised from the event loop, and handlers_running_ keeps a ready handler from starting
 * inside another handler. Element lookups turn the engine's asynchronous script answer into a
 * blocking call through a nested event loop, so queued events can arrive in the middle of one.
 */
#include "runtime/browser/browser_control.h"

#include <QAuthenticator>
#include <QCloseEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

#include "runtime/browser/browser_profile.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

// How long a lookup waits for the page's answer: a page whose scripts never
// yield must not hold the window.
constexpr int kLookupMilliseconds = 5000;

// A page that shows none of the engine's dialogs and asks its control
// before every navigation.
class SilentPage final : public QWebEnginePage {
 public:
  SilentPage(QWebEngineProfile* profile, BrowserControl* control)
      : QWebEnginePage(profile, control), control_(control) {}

 protected:
  // False makes the engine drop the navigation, so the unit's handler decides before the page is
  // left.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    return control_->RaiseBeforeNavigate(url);
  }
  // New windows are opened in the control itself (see the constructor).
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
    return {};
  }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}

 private:
  BrowserControl* control_;
};

// Holds back the closing of a window while a lookup waits, so that a close
// posted before a document-ready event comes after its handler.
class CloseHolder final : public QObject {
 public:
  explicit CloseHolder(QWidget* window) : window_(window) {
    if (window_) window_->installEventFilter(this);
  }
  // Repeats a close that was held back. It is queued with the window as context, so it is dropped
  // if the window dies first, and the lambda captures the window because this holder is gone by
  // then.
  ~CloseHolder() override {
    if (!window_) return;
    window_->removeEventFilter(this);
    if (!held_) return;
    QWidget* window = window_;
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Close) return false;
    held_ = true;
    event->ignore();
    return true;
  }

 private:
  QPointer<QWidget> window_;
  bool held_ = false;
};

QString ElementScript(const QString& id) {
  // The id goes in as a JSON string, so no quote in it can end the literal.
  const QByteArray literal = QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact);
  // The array is there to be indexed: the id a"b becomes ["a\"b"][0]. A missing element yields
  // null, which the caller tells apart from a string.
  return QStringLiteral("(function(){var e=document.getElementById(%1[0]);"
                        "return e?e.outerHTML:null;})()")
      .arg(QString::fromUtf8(literal));
}

}  // namespace

BrowserControl::BrowserControl(WebBrowser& unit, QWidget* parent)
    : QWebEngineView(parent), unit_(&unit) {
  LoadSharedCookiesIntoEngine();
  auto* page = new SilentPage(BrowserProfile(), this);
  setPage(page);
  connect(page, &QWebEnginePage::loadFinished, this, [this] { QueueDocumentReady(url()); });
  connect(page, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) { Navigate(request.requestedUrl()); });
  connect(page, &QWebEnginePage::certificateError, this,
          [](QWebEngineCertificateError error) { error.rejectCertificate(); });
  // An empty authenticator cancels the request for credentials, so no login dialog is needed.
  connect(page, &QWebEnginePage::authenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
  connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator, const QString&) {
            *authenticator = QAuthenticator();
          });
}

void BrowserControl::Navigate(const QUrl& url) {
  if (url.isEmpty()) return;
  load(url);
}

bool BrowserControl::RaiseBeforeNavigate(const QUrl& url) {
  if (!unit_->即将跳转) return true;
  // Copied, so the running handler stays alive even if it replaces the unit's own.
  const auto handler = unit_->即将跳转;
  bool cancel = false;
  const Text address = TextFromQString(url.toString());
  ++handlers_running_;
  QPointer<BrowserControl> self(this);
  handler(address, 0, Text(), 0, 0, Text(), cancel);
  // The handler may have destroyed this control; from here on no member may be touched.
  if (!self) return false;
  --handlers_running_;
  // A ready event that came up during the handler, say in a lookup's nested loop, saw a count of 1
  // and stayed queued. Its posted call is spent, so a new one is needed.
  if (handlers_running_ == 0 && !pending_ready_.empty()) {
    QMetaObject::invokeMethod(
        this, [this] { RaisePendingDocumentReady(); }, Qt::QueuedConnection);
  }
  return !cancel;
}

void BrowserControl::QueueDocumentReady(const QUrl& url) {
  pending_ready_.push_back(url);
  // Raised from the event loop, never from inside the engine's own call.
  QMetaObject::invokeMethod(
      this, [this] { RaisePendingDocumentReady(); }, Qt::QueuedConnection);
}

void BrowserControl::RaisePendingDocumentReady() {
  QPointer<BrowserControl> self(this);
  while (self && handlers_running_ == 0 && !pending_ready_.empty()) {
    const QUrl url = pending_ready_.front();
    // Removed before the handler runs, so that no address is announced twice; without a handler it
    // is simply dropped.
    pending_ready_.pop_front();
    if (!unit_->已就绪) continue;
    const auto handler = unit_->已就绪;
    ++handlers_running_;
    handler(TextFromQString(url.toString()));
    if (!self) return;
    --handlers_running_;
  }
}

std::optional<QString> BrowserControl::ElementOuterHtml(const QString& id) {
  struct Answer {
    bool given = false;
    QVariant value;
    QEventLoop loop;
  };
  auto answer = std::make_shared<Answer>();
  // The callback holds only a weak reference, so an answer that arrives after the timeout finds
  // nothing and is ignored.
  std::weak_ptr<Answer> waiting = answer;
  page()->runJavaScript(ElementScript(id), QWebEngineScript::ApplicationWorld,
                        [waiting](const QVariant& value) {
                          const auto answer = waiting.lock();
                          if (!answer) return;
                          answer->given = true;
                          answer->value = value;
                          answer->loop.quit();
                        });
  // Had the answer come already, its quit() would have preceded exec() and the loop would wait out
  // the full time.
  if (!answer->given) {
    CloseHolder holder(window());
    QTimer::singleShot(kLookupMilliseconds, &answer->loop, &QEventLoop::quit);
    // Ends the wait if the control is destroyed meanwhile; what follows the loop therefore uses
    // only the local answer.
    connect(this, &QObject::destroyed, &answer->loop, &QEventLoop::quit);
    answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!answer->given || answer->value.typeId() != QMetaType::QString) return std::nullopt;
  return answer->value.toString();
}

}  // namespace rt
