// The kit itself: the engine's sandbox flags, and the user agent setting of
// UrlMkSetSessionOption, on a web browser unit of a plain window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "runtime/browser/web_browser.h"
#include "runtime/kernel/qt_bridge.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_server.h"

namespace test_browser {
namespace {

using rt::Text;

// Runs a helper program and returns its output unchanged. The flags live in the environment of a
// process, so each case gets a fresh child and this process keeps its own variables.
std::string FlagsSeenByTheEngine(const std::vector<std::string>& arguments,
                                 const char* earlier_flags) {
  test_support::ProcessOptions options;
  // Null and the empty string are different cases: null removes the variable, which the test run
  // may have inherited, while "" sets it to an empty value.
  if (earlier_flags) {
    options.set_variables = {{"QTWEBENGINE_CHROMIUM_FLAGS", earlier_flags}};
  } else {
    options.removed_variables = {"QTWEBENGINE_CHROMIUM_FLAGS"};
  }
  std::optional<std::string> output =
      test_support::RunForOutput(SANDBOX_FLAGS_CHILD, arguments, options, std::chrono::seconds(30));
  // The marker matches no expected value, so a child that fails or exceeds 30 seconds shows up as
  // a plain mismatch.
  return output ? *output : "<child failed>";
}

TEST(BrowserKitTest, RootTurnsTheSandboxOffKeepingTheFlagsAlreadyThere) {
  if (geteuid() != 0) GTEST_SKIP() << "only a run as root has the sandbox turned off";
  struct Case {
    const char* earlier;
    const char* expected;
  };
  // Unset and empty both give the bare flag with no leading space. Earlier flags stay in front,
  // one space before the new one, and a flag that is already there is not added twice.
  const Case cases[] = {
      {nullptr, "--no-sandbox"},
      {"", "--no-sandbox"},
      {"--disable-logging --lang=zh-CN", "--disable-logging --lang=zh-CN --no-sandbox"},
      {"--no-sandbox --disable-logging", "--no-sandbox --disable-logging"},
  };
  for (const Case& row : cases) {
    // A null pointer cannot be printed as a string, so the unset case gets a name of its own.
    SCOPED_TRACE(row.earlier ? row.earlier : "(unset)");
    EXPECT_EQ(FlagsSeenByTheEngine({}, row.earlier), row.expected);
  }
}

TEST(BrowserKitTest, OrdinaryUserKeepsTheSandbox) {
  // Run as root, the test passes the child the account name nobody; an ordinary user's run needs
  // no argument, and both must give the same results.
  const std::vector<std::string> arguments =
      geteuid() == 0 ? std::vector<std::string>{"nobody"} : std::vector<std::string>{};
  // The variable must not even be created, which an empty value would not show.
  EXPECT_EQ(FlagsSeenByTheEngine(arguments, nullptr), "<unset>");
  EXPECT_EQ(FlagsSeenByTheEngine(arguments, "--disable-logging"), "--disable-logging");
}

// A window holding nothing but a web browser unit.
class BrowserOnlyWindow : public rt::Window {
 public:
  BrowserOnlyWindow()
      : rt::Window({.caption = "browser"_t, .geometry = {0, 0, 640, 480}}),
        browser(*this, "browser", {.geometry = {0, 0, 600, 400}}) {}
  rt::WebBrowser browser;

  /// Loads the window modally, its browser opening `address`; whatever is
  /// still open after 20 s is closed.
  void Open(const std::string& address) {
    // LoadWindow returns only when the modal window has closed, so the navigation has to start
    // from inside, once the window has been created.
    on_created = [this, address] { browser.Navigate(Text::FromBytes(address)); };
    // The timer is local to this call, so it cannot fire on the window after Open has returned.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [this] { rt::CloseWindowUnit(*this); });
    watchdog.start(20000);
    // A failed ASSERT leaves Open but not the test that called it, so the callers check what
    // arrived for themselves.
    ASSERT_TRUE(rt::LoadWindow(*this, nullptr, rt::LoadMode::kModal));
  }
};

TEST(BrowserKitTest, RefusedUserAgentSettingsChangeNothing) {
  test_support::RecordingServer server([](const test_support::RecordedRequest&) {
    return test_support::Ok("<p>page</p>", "text/html");
  });
  const char accepted[] = "Accepted/1.0";
  // An accepted value has to be in place first, or the refusals could not be told from a setting
  // that never worked. The length leaves out the terminating zero: 12 for "Accepted/1.0".
  ASSERT_EQ(
      rt::UrlMkSetSessionOption(rt::URLMON_OPTION_USERAGENT, accepted, sizeof accepted - 1, 0), 0);
  const char refused[] = "Refused/2.0";
  // Three ways to be refused: another option number, a null buffer with a length of 5, and a real
  // buffer with length 0. After all of them the first agent must still be sent.
  EXPECT_NE(
      rt::UrlMkSetSessionOption(rt::URLMON_OPTION_USERAGENT + 1, refused, sizeof refused - 1, 0),
      0);
  EXPECT_NE(rt::UrlMkSetSessionOption(rt::URLMON_OPTION_USERAGENT, nullptr, 5, 0), 0);
  EXPECT_NE(rt::UrlMkSetSessionOption(rt::URLMON_OPTION_USERAGENT, refused, 0, 0), 0);

  BrowserOnlyWindow window;
  Text title;
  window.browser.已就绪 = [&](const Text&) {
    // The caption is copied before the close, while the control still shows the page.
    title = window.browser.Caption();
    rt::CloseWindowUnit(window);
  };
  window.Open(server.Url("/page"));
  const std::vector<test_support::RecordedRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].Header("User-Agent"), accepted);
  // Without a title the page's address stands for it.
  EXPECT_EQ(title, Text::FromBytes(server.HostAndPort() + "/page"));
}

// Sends `url` dropped at the middle of `target`, as a drag from another
// program ends there, each step handled before the next.
void DropAddress(QWidget* target, const QUrl& url) {
  // The three events below only point to this object and do not own it, so it must outlive them
  // and is deleted by hand at the end.
  auto* data = new QMimeData;
  data->setUrls({url});
  const QPointF middle(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  // The wait runs the event loop, so the engine can answer this step before the next event
  // arrives.
  QTest::qWait(200);
  QDragMoveEvent move(middle.toPoint(), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QTest::qWait(200);
  QDropEvent drop(middle, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  delete data;
}

TEST(BrowserKitTest, DroppedAddressIsOpenedInTheControl) {
  test_support::RecordingServer server([](const test_support::RecordedRequest& request) {
    return test_support::Ok(
        "<html><body style=\"height:100%\"><p>" + request.Target() + "</p></body></html>",
        "text/html");
  });
  BrowserOnlyWindow window;
  std::vector<std::string> ready;
  window.browser.已就绪 = [&](const Text& address) {
    ready.emplace_back(address.view());
    // The first page starts the drop and the second ends the test, so the window closes by itself
    // only if the dropped address really loads.
    if (ready.size() == 1) {
      QWidget* control = rt::LiveWidget(window.browser);
      // The web view hands its input to an inner widget, its focus proxy, and the drop has to go
      // there. Without a proxy the control itself is the target.
      QWidget* target = control->focusProxy() ? control->focusProxy() : control;
      // Queued, so that the ready handler has returned before the drop starts and runs its own
      // waits. The local pointer is captured by value for that reason.
      QTimer::singleShot(0, [target, &server] {
        DropAddress(target, QUrl(QString::fromStdString(server.Url("/dropped"))));
      });
      return;
    }
    rt::CloseWindowUnit(window);
  };
  window.Open(server.Url("/first"));
  // Exactly two, since the index below needs the second and a third would mean an extra load.
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(ready[1], server.Url("/dropped"));
}

}  // namespace
}  // namespace test_browser
