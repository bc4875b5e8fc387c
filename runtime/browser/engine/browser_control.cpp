#include "runtime/browser/engine/browser_control.h"

#include <QAuthenticator>
#include <QCloseEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "runtime/browser/engine/browser_profile.h"
#include "runtime/kernel/qt_bridge.h"

namespace rt {
namespace {

// How long a lookup waits for the page's answer: a page whose scripts never
// yield must not hold the window. VANTRELO_BROWSER_LOOKUP_MILLISECONDS
// overrides it (a test's stand-in for a slow engine).
int LookupMilliseconds() {
  constexpr int kLookupMilliseconds = 5000;
  const char* setting = std::getenv("VANTRELO_BROWSER_LOOKUP_MILLISECONDS");
  if (setting == nullptr || *setting < '0' || *setting > '9') return kLookupMilliseconds;
  return std::clamp(std::atoi(setting), 0, kLookupMilliseconds);
}

std::optional<QString> HtmlOf(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

// A page that shows none of the engine's dialogs and asks its control
// before every navigation.
class SilentPage final : public QWebEnginePage {
 public:
  SilentPage(QWebEngineProfile* profile, BrowserControl* control)
      : QWebEnginePage(profile, control), control_(control) {}

 protected:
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
  return QStringLiteral(
             "(function(){var e=document.getElementById(%1[0]);"
             "return e?e.outerHTML:null;})()")
      .arg(QString::fromUtf8(literal));
}

}  // namespace

BrowserControl::BrowserControl(WebBrowser& unit, QWidget* parent)
    : QWebEngineView(parent), unit_(&unit) {
  LoadSharedCookiesIntoEngine();
  auto* page = new SilentPage(BrowserProfile(), this);
  setPage(page);
  // The stored settings: an address dropped on the control is opened in it,
  // a page's new window opens in it too (see OpenInstead), and a page that
  // cannot be had shows the engine's error page.
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, true);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
  connect(page, &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
  connect(page, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) { OpenInstead(request.requestedUrl()); });
  connect(page, &QWebEnginePage::certificateError, this,
          [](QWebEngineCertificateError error) { error.rejectCertificate(); });
  connect(page, &QWebEnginePage::authenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
  connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator, const QString&) {
            *authenticator = QAuthenticator();
          });
}

BrowserControl::~BrowserControl() { alive_.reset(); }

void BrowserControl::Navigate(const QUrl& url) {
  if (url.isEmpty()) return;
  load(url);
}

bool BrowserControl::RaiseBeforeNavigate(const QUrl& url) {
  if (!unit_->即将跳转) return true;
  const auto handler = unit_->即将跳转;
  bool cancel = false;
  const Text address = TextFromQString(url.toString());
  ++handlers_running_;
  QPointer<BrowserControl> self(this);
  handler(address, 0, Text(), 0, 0, Text(), cancel);
  if (!self) return false;
  --handlers_running_;
  if (handlers_running_ == 0 && !pending_ready_.empty()) {
    QMetaObject::invokeMethod(
        this, [this] { RaisePendingDocumentReady(); }, Qt::QueuedConnection);
  }
  return !cancel;
}

void BrowserControl::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    loading_ = true;
    late_answer_.reset();
    return;
  }
  loading_ = false;
  // A failure shows an error page, or keeps the page on display (a download,
  // a stop): only a document on display is announced.
  const bool shown =
      info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
      (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.isErrorPage());
  if (shown) QueueDocumentReady(info.url());
  if (deferred_address_.isEmpty()) return;
  OpenInstead(deferred_address_);
  deferred_address_.clear();
}

void BrowserControl::OpenInstead(const QUrl& url) {
  // A load started while the engine is still loading a page (a window opened
  // by a script of a page that loads) never reports its end: it waits.
  if (loading_) {
    deferred_address_ = url;
    return;
  }
  // Outside the engine's own call, which is still running.
  QMetaObject::invokeMethod(
      this, [this, url] { Navigate(url); }, Qt::QueuedConnection);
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
  const QUrl document = url();
  if (late_answer_ && late_answer_->document == document && late_answer_->id == id) {
    const QVariant value = late_answer_->value;
    late_answer_.reset();
    return HtmlOf(value);
  }
  struct Answer {
    bool given = false;
    QVariant value;
    QEventLoop loop;
  };
  auto answer = std::make_shared<Answer>();
  std::weak_ptr<Answer> waiting = answer;
  std::weak_ptr<BrowserControl*> alive = alive_;
  page()->runJavaScript(ElementScript(id), QWebEngineScript::ApplicationWorld,
                        [waiting, alive, document, id](const QVariant& value) {
                          if (const auto answer = waiting.lock()) {
                            answer->given = true;
                            answer->value = value;
                            answer->loop.quit();
                            return;
                          }
                          if (const auto control = alive.lock()) {
                            (*control)->KeepLateAnswer(document, id, value);
                          }
                        });
  if (!answer->given) {
    CloseHolder holder(window());
    QTimer::singleShot(LookupMilliseconds(), &answer->loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &answer->loop, &QEventLoop::quit);
    answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!answer->given) return std::nullopt;
  return HtmlOf(answer->value);
}

void BrowserControl::KeepLateAnswer(const QUrl& document, const QString& id,
                                    const QVariant& value) {
  // An answer about a document no longer on display is of no use.
  if (url() != document) return;
  late_answer_ = LateAnswer{document, id, value};
  QueueDocumentReady(document);
}

}  // namespace rt
