#pragma once
// A loopback HTTP server for tests that fetch. It listens on 127.0.0.1 at a
// free port on its own thread, reads each request as raw bytes and records it
// exactly as it arrived on the wire, then answers with the bytes its handler
// returns and closes the connection. Also serves as a proxy that records the
// request line it was given.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

/// One request as it arrived: the request line and each header line without
/// their "\r\n", in order, and the body bytes (as many as Content-Length
/// announced, or what came before the client closed).
struct RecordedRequest {
  std::string request_line;
  std::vector<std::string> header_lines;
  std::string body;

  /// The method, the target and the version of the request line ("" when
  /// the line has fewer parts).
  std::string Method() const;
  std::string Target() const;
  std::string Version() const;
  /// The value of the first header line named `name` (ASCII case ignored),
  /// spaces around it trimmed; "" when there is none.
  std::string Header(std::string_view name) const;
  /// How many header lines are named `name` (ASCII case ignored).
  int HeaderCount(std::string_view name) const;
};

/// Bytes a slow server sends after a pause.
struct PacedPart {
  std::chrono::milliseconds pause{0};
  std::string bytes;
};

/// What the server does with a request.
struct Reply {
  /// Sent byte for byte, then the connection is closed.
  std::string bytes;
  /// True: nothing is sent and the connection stays open, unanswered, until
  /// the server stops.
  bool never_answer = false;
  /// True: after `bytes` (and what follows them) the connection stays open
  /// until the client closes it or the server stops, as a server keeping the
  /// connection alive does.
  bool keep_open = false;
  /// Sent after `bytes`, each part after its pause, as a slow server sends.
  std::vector<PacedPart> paced{};
  /// Sent after `paced` again and again, as a body that never ends, until
  /// the client closes the connection or `repeat_bound` bytes have gone.
  std::string repeated{};
  std::size_t repeat_bound = 0;
};

/// A complete response: the status line "HTTP/1.1 <status>", the given
/// header lines (each without "\r\n"), "Content-Length" of the body unless
/// `with_length` is false, "Connection: close", the empty line and the body.
std::string Response(std::string_view status, const std::vector<std::string>& header_lines,
                     std::string_view body, bool with_length = true);
/// Response("200 OK", {"Content-Type: " + content_type}, body).
Reply Ok(std::string_view body, std::string_view content_type = "text/plain");

using Handler = std::function<Reply(const RecordedRequest&)>;

/// The server. Starts listening in the constructor (aborting the test program
/// when no socket can be had) and stops in the destructor, ending every open
/// connection. The handler runs on the server's threads, one thread per
/// connection, and must be safe for that.
class RecordingServer {
 public:
  explicit RecordingServer(Handler handler);
  ~RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  int port() const { return port_; }
  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path) const;
  /// "127.0.0.1:<port>".
  std::string HostAndPort() const;
  /// Every request recorded so far, in the order they were complete.
  std::vector<RecordedRequest> Requests() const;

 private:
  void AcceptConnections();
  void Serve(int connection);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  int wake_pipe_[2] = {-1, -1};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  // One thread a connection; `done` is set when it has served it.
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
};

/// A loopback port on which nothing listens (it was free a moment ago).
int UnusedPort();

}  // namespace test_support
