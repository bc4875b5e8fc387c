// Pages that fail, hang, ask for dialogs or windows, or are huge: the window
// shows no dialog, stays usable and closable, and closing it gives 0.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <thread>

#include "tests/browser/browser_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace test_browser {
namespace {

using vorpek::BrowserLoginMode;
using vorpek::VerifiedPageHtml;

// Every visible top-level widget but the browser window's: a dialog of the
// engine's would be one.
std::vector<std::string> OtherVisibleWindows() {
  std::vector<std::string> others;
  // The browser window's own widget is looked up once, so the loop can tell it from the rest by
  // address.
  QWidget* ours = rt::LiveWidget(vorpek::TheBrowserWindow());
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Qt lists hidden top-level widgets too, so visibility decides what counts as on screen.
    if (widget == ours || !widget->isVisible()) continue;
    // The class name is what a failing test prints, which tells which dialog appeared.
    others.push_back(widget->metaObject()->className());
  }
  return others;
}

// The user closes the window `milliseconds` after the first Start, having
// looked for dialogs. A page announced again (an answer the engine gave late)
// starts nothing more, and nothing fires once the test is over.
class LateClose {
 public:
  explicit LateClose(int milliseconds) {
    timer_.setSingleShot(true);
    timer_.setInterval(milliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      dialogs = OtherVisibleWindows();
      was_open = vorpek::TheBrowserWindow().IsLoaded();
      BrowserWindowTest::CloseAsUser();
    });
  }

  void Start() {
    if (started_) return;
    started_ = true;
    timer_.start();
  }

  std::vector<std::string> dialogs;  // seen when it closed
  bool was_open = false;

 private:
  QTimer timer_;
  bool started_ = false;
};

// Makes a plain TCP connection to the loopback address and drops it without sending a byte. If no
// socket could be made, connect fails on the descriptor -1 and the answer is false.
bool AcceptsConnections(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

class BadInputTest : public BrowserWindowTest {
 protected:
  // Verification on `address`, which the engine cannot show: its error page
  // is judged, no dialog comes, and the user closes the window, which gives 0.
  void ShowErrorPageUntilClosed(const std::string& address) {
    BrowserLoginMode = 0;
    LateClose close(100);
    on_ready_ = [&](const std::string&) { close.Start(); };
    EXPECT_EQ(Show(Text::FromBytes(address)), 0);
    EXPECT_TRUE(close.was_open);
    EXPECT_TRUE(close.dialogs.empty()) << close.dialogs.front();
    ASSERT_FALSE(ready_addresses_.empty());
    EXPECT_EQ(ready_addresses_.back(), address);
  }
};

TEST_F(BadInputTest, AddressThatCannotBeOpenedKeepsTheWindowUsable) {
  // The port is picked to have no listener, so the connection fails instead of bringing a page.
  const std::string address =
      "http://127.0.0.1:" + std::to_string(test_support::UnusedPort()) + "/product";
  ShowErrorPageUntilClosed(address);
}

TEST_F(BrowserWindowTest, PageThatNeverFinishesCanBeClosed) {
  Serve("/product", Reply{.bytes = "", .never_answer = true});
  BrowserLoginMode = 0;
  LateClose close(1500);
  close.Start();
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product"))), 0);
  EXPECT_TRUE(close.was_open);
  EXPECT_TRUE(close.dialogs.empty());
  EXPECT_EQ(RequestsFor("/product").size(), 1u);
}

TEST_F(BrowserWindowTest, ScriptDialogsShowNothingAndNewWindowsOpenInTheControl) {
  Serve("/signin", HtmlReply(GbkPage("登录",
                                     "<script>alert('a');var c=confirm('b');var p=prompt('c','d');"
                                     "location.href='/answers?'+c+'-'+p;</script>")));
  Serve("/answers", HtmlReply(GbkPage("答",
                                      "<script>window.open('/popup','_blank')</script>"
                                      "<a id=\"x\" target=\"_blank\" href=\"/popup\">x</a>")));
  Serve("/popup", HtmlReply(GbkPage("弹出", "<script>alert('again')</script><p>popup</p>")));
  BrowserLoginMode = 1;
  LateClose close(100);
  on_ready_ = [&](const std::string& address) {
    if (address.find("/popup") != std::string::npos) close.Start();
  };
  EXPECT_EQ(Show(Text()), 0);
  EXPECT_TRUE(close.was_open);
  EXPECT_TRUE(close.dialogs.empty()) << close.dialogs.front();
  // confirm answered Cancel and prompt gave nothing, as a dismissed box does.
  ASSERT_EQ(RequestsFor("/answers").size(), 1u);
  EXPECT_EQ(RequestsFor("/answers")[0].Target(), "/answers?false-null");
  EXPECT_EQ(RequestsFor("/popup").size(), 1u);
}

TEST_F(BadInputTest, SelfSignedCertificateIsRefusedWithoutAsking) {
  // Declared before the server process, so it is destroyed after it, and the key and certificate
  // files stay in place while the server runs.
  test_support::TemporaryFolder folder;
  const std::string key = folder.path() + "/key.pem";
  const std::string certificate = folder.path() + "/certificate.pem";
  // With -nodes the key has no passphrase, so neither this command nor the server stops to ask for
  // one.
  ASSERT_EQ(test_support::RunChild(
                "openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                            certificate, "-subj", "/CN=127.0.0.1", "-days", "2"})
                .exit_status,
            0);
  const int port = test_support::UnusedPort();
  test_support::SpawnedProcess tls_server("openssl",
                                          {"s_server", "-quiet", "-www", "-accept",
                                           std::to_string(port), "-cert", certificate, "-key", key},
                                          {});
  ASSERT_TRUE(tls_server.Started());
  // Waits up to 200 rounds of 10 ms for the server to listen. Opened too early, the address would
  // fail as a dead port does, and the error page checks would pass without the certificate ever
  // being met.
  for (int round = 0; round < 200 && !AcceptsConnections(port); ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more try after the loop, so running out of rounds stops the test here.
  ASSERT_TRUE(AcceptsConnections(port));
  const std::string address = "https://127.0.0.1:" + std::to_string(port) + "/product";
  ShowErrorPageUntilClosed(address);
  // The refused page is the engine's error page, not the server's.
  EXPECT_NE(window().网页框1.Caption(), "s_server"_t);
}

TEST_F(BrowserWindowTest, DownloadLinkDownloadsNothingAndAsksNothing) {
  Serve("/signin", HtmlReply(GbkPage("登录",
                                     "<p>下载</p><script>"
                                     "setTimeout(function(){location.href='/file.zip'},50)"
                                     "</script>")));
  Serve("/file.zip",
        Reply{test_support::Response("200 OK",
                                     {"Content-Type: application/zip",
                                      "Content-Disposition: attachment; filename=\"file.zip\""},
                                     std::string(4096, 'z'))});
  BrowserLoginMode = 1;
  LateClose close(1000);
  on_ready_ = [&](const std::string&) { close.Start(); };
  EXPECT_EQ(Show(Text()), 0);
  EXPECT_TRUE(close.was_open);
  EXPECT_TRUE(close.dialogs.empty()) << close.dialogs.front();
  EXPECT_EQ(RequestsFor("/file.zip").size(), 1u);
  // The page stayed on display.
  EXPECT_EQ(DocumentsAnnounced(), std::vector<std::string>{server_.Url("/signin")});
}

TEST_F(BrowserWindowTest, HugePageIsCapturedWhole) {
  // 8 MiB of markup (a product page has some hundred KiB) that costs the
  // engine no layout.
  std::string filler;
  // Each line has 5 + 52 + 5 = 62 bytes, and 131072 of them make 8126464 bytes.
  for (int line = 0; line < (1 << 17); ++line) filler += "<!-- " + std::string(52, 'a') + " -->\n";
  Serve("/product",
        HtmlReply(Gbk("<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>宝贝</title></head>"
                      "<body><div id=\"doc\" class=\"J_DetailInside mod-detail-hd\">") +
                  filler + "</div></body></html>"));
  BrowserLoginMode = 0;
  // Nobody closes the window in this test: the result 1 comes from the window accepting the page
  // and closing by itself.
  EXPECT_EQ(Show(Text::FromBytes(server_.Url("/product"))), 1);
  // The capture holds the element with its own tags, without the body and html around it.
  const std::string expected =
      "<div id=\"doc\" class=\"J_DetailInside mod-detail-hd\">" + filler + "</div>";
  EXPECT_EQ(VerifiedPageHtml.size(), expected.size());
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts of some 8 MB when they
  // differ.
  EXPECT_TRUE(VerifiedPageHtml.view() == expected);
}

}  // namespace
}  // namespace test_browser
