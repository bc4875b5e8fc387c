/*
 * Runs a small HTTP server on the loopback address that records what it is asked and replies as a
 * handler decides. One thread accepts connections and starts a worker for each; the worker reads a
 * single request, records it, calls the handler, sends the reply and closes. mutex_ guards the
 * records and the worker list. Blocking waits also watch a wake pipe, through which the destructor
 * stops all threads before it closes the descriptors they use.
 */
#include "tests/support/recording_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace test_support {
namespace {

// Checked before each read, so a head may pass this size by up to one read buffer before the
// connection is dropped.
constexpr std::size_t kMaximumHeadSize = 1 << 20;
// Bounds each wait for more input after the reply, not the whole drain.
constexpr int kDrainMilliseconds = 2000;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

// The colon must directly follow the name: "Content-Length: 5" matches "content-length", while a
// line with a space before the colon does not match. The explicit length matters because a
// string_view need not end in a zero byte.
bool NamesEqual(std::string_view line, std::string_view name) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon != name.size()) return false;
  return strncasecmp(line.data(), name.data(), name.size()) == 0;
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

// For "GET /a?b=1 HTTP/1.1", index 1 starts at 4 and ends at the space at 10, giving "/a?b=1".
// Index 2 takes the rest of the line, and a part that is absent comes back empty.
std::string RequestLinePart(const std::string& line, int index) {
  std::size_t begin = 0;
  for (int part = 0; part < index; ++part) {
    begin = line.find(' ', begin);
    if (begin == std::string::npos) return {};
    ++begin;
  }
  std::size_t end = index == 2 ? line.size() : line.find(' ', begin);
  if (end == std::string::npos) end = line.size();
  return line.substr(begin, end - begin);
}

// Waits until `connection` is ready for `events` or the server is stopping
// (the wake pipe turns readable and stays so). True when the socket is ready.
bool WaitFor(int connection, short events, int wake, int timeout_milliseconds = -1) {
  pollfd fds[2] = {{connection, events, 0}, {wake, POLLIN, 0}};
  while (true) {
    int ready = poll(fds, 2, timeout_milliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // Stopping wins over a ready socket, so a busy client cannot hold up the destructor.
    if (fds[1].revents != 0) return false;
    // poll reports errors and hang-ups even when they were not asked for. They count as ready
    // here, and the caller's next recv or send finds out what happened.
    return fds[0].revents != 0;
  }
}

// Reads what is there into `into`; false at the end of the stream, on an
// error or when the server stops.
bool ReadSome(int connection, int wake, std::string& into) {
  if (!WaitFor(connection, POLLIN, wake)) return false;
  char buffer[65536];
  ssize_t count = recv(connection, buffer, sizeof buffer, 0);
  if (count <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(count));
  return true;
}

// True when every byte went out; false when the client went away or the
// server stops.
bool SendAll(int connection, int wake, std::string_view bytes) {
  while (!bytes.empty()) {
    if (!WaitFor(connection, POLLOUT, wake)) return false;
    // Without MSG_NOSIGNAL, a client that has gone away would raise SIGPIPE and by default end the
    // test program.
    ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Waits for `pause`; false when the server stops meanwhile.
bool Pause(int wake, std::chrono::milliseconds pause) {
  pollfd wake_fd = {wake, POLLIN, 0};
  auto end = std::chrono::steady_clock::now() + pause;
  while (true) {
    // The time left is worked out anew on each round, so a signal does not lengthen the pause. The
    // cast cuts off fractions, so the pause may end up to a millisecond early.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    int ready = poll(&wake_fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0) return false;
  }
}

// Sends the reply's bytes, its paced parts and its repeated block; false
// when the client went away or the server stops before the end.
bool SendReply(int connection, int wake, const Reply& reply) {
  if (!SendAll(connection, wake, reply.bytes)) return false;
  for (const PacedPart& part : reply.paced) {
    if (!Pause(wake, part.pause) || !SendAll(connection, wake, part.bytes)) return false;
  }
  if (reply.repeated.empty()) return true;
  // Whole blocks are sent until the bound is reached, so the total may exceed it: a block of 4
  // bytes with a bound of 10 goes out three times, 12 bytes in all.
  for (std::size_t sent = 0; sent < reply.repeat_bound; sent += reply.repeated.size()) {
    if (!SendAll(connection, wake, reply.repeated)) return false;
  }
  return true;
}

// Expects the head without its closing blank line. The last line therefore has no line end, which
// is what ends the loop.
RecordedRequest ParseHead(std::string_view head) {
  RecordedRequest request;
  bool first = true;
  while (!head.empty()) {
    std::size_t end = head.find("\r\n");
    std::string_view line = head.substr(0, end);
    if (first) {
      request.request_line = std::string(line);
      first = false;
    } else {
      request.header_lines.emplace_back(line);
    }
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 2);
  }
  return request;
}

}  // namespace

std::string RecordedRequest::Method() const { return RequestLinePart(request_line, 0); }
std::string RecordedRequest::Target() const { return RequestLinePart(request_line, 1); }
std::string RecordedRequest::Version() const { return RequestLinePart(request_line, 2); }

std::string RecordedRequest::Header(std::string_view name) const {
  for (const std::string& line : header_lines) {
    if (NamesEqual(line, name)) return Trim(std::string_view(line).substr(name.size() + 1));
  }
  return {};
}

int RecordedRequest::HeaderCount(std::string_view name) const {
  return static_cast<int>(
      std::count_if(header_lines.begin(), header_lines.end(),
                    [&](const std::string& line) { return NamesEqual(line, name); }));
}

// Header lines are given without line ends. Without a length the client learns the end of the body
// from the connection's close.
std::string Response(std::string_view status, const std::vector<std::string>& header_lines,
                     std::string_view body, bool with_length) {
  std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
  for (const std::string& line : header_lines) response += line + "\r\n";
  if (with_length) response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  response += "Connection: close\r\n\r\n";
  response += body;
  return response;
}

Reply Ok(std::string_view body, std::string_view content_type) {
  return Reply{Response("200 OK", {"Content-Type: " + std::string(content_type)}, body)};
}

RecordingServer::RecordingServer(Handler handler) : handler_(std::move(handler)) {
  if (pipe2(wake_pipe_, O_CLOEXEC) != 0) Fail("pipe2");
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) Fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  if (listen(listener_, 64) != 0) Fail("listen");
  socklen_t length = sizeof address;
  if (getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("getsockname");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts last, since it uses the listener and the pipe. The socket is listening by
  // then, so a client may connect as soon as the constructor returns.
  acceptor_ = std::thread([this] { AcceptConnections(); });
}

RecordingServer::~RecordingServer() {
  // No thread reads this byte, so the pipe stays readable and wakes every waiting thread, not just
  // the first.
  char wake = 1;
  (void)!write(wake_pipe_[1], &wake, 1);
  // With the acceptor gone no new worker can appear, so the list taken below is complete.
  acceptor_.join();
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  // Joined without the lock, because a worker may still need mutex_ to record its request.
  for (Worker& worker : workers) worker.thread.join();
  close(listener_);
  close(wake_pipe_[0]);
  close(wake_pipe_[1]);
}

std::string RecordingServer::Url(std::string_view path) const {
  return "http://" + HostAndPort() + std::string(path);
}

std::string RecordingServer::HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedRequest> RecordingServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RecordingServer::AcceptConnections() {
  while (WaitFor(listener_, POLLIN, wake_pipe_[0])) {
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(mutex_);
    // A long run of requests would otherwise keep a finished thread for
    // each of them until the server stops, and run out of threads.
    std::erase_if(workers_, [](Worker& worker) {
      if (!worker.done->load()) return false;
      // Runs under mutex_, which cannot deadlock: the worker sets its flag as its last step and
      // needs the lock no more.
      worker.thread.join();
      return true;
    });
    // The flag is shared by the thread and its list entry, so it lives as long as either of them
    // needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back(Worker{std::thread([this, connection, done] {
                                Serve(connection);
                                done->store(true);
                              }),
                              done});
  }
}

void RecordingServer::Serve(int connection) {
  const int wake = wake_pipe_[0];
  std::string received;
  std::size_t head_end;
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    if (received.size() > kMaximumHeadSize || !ReadSome(connection, wake, received)) {
      close(connection);
      return;
    }
  }
  RecordedRequest request = ParseHead(std::string_view(received).substr(0, head_end));
  // What is left after the blank line is the start of the body, which may have arrived together
  // with the head.
  received.erase(0, head_end + 4);
  std::string length_text = request.Header("Content-Length");
  std::size_t length = length_text.empty() ? 0 : std::strtoull(length_text.c_str(), nullptr, 10);
  while (received.size() < length && ReadSome(connection, wake, received)) {
  }
  // A body cut short by the client is recorded as far as it came, and bytes beyond the stated
  // length are left out.
  request.body = received.substr(0, std::min(length, received.size()));
  {
    std::lock_guard lock(mutex_);
    // Recorded before the handler runs, so a client that has its answer is sure to find its
    // request in Requests().
    requests_.push_back(request);
  }
  // Runs on this connection's thread without mutex_. Several connections may call the handler at
  // once, so it must guard any state it shares.
  Reply reply = handler_(request);
  if (reply.never_answer) {
    // With no events asked for, pending input does not end the wait; an error, a full hang-up or
    // the server's stop does.
    WaitFor(connection, 0, wake);
    close(connection);
    return;
  }
  SendReply(connection, wake, reply);
  if (reply.keep_open) {
    std::string ignored;
    while (ReadSome(connection, wake, ignored)) ignored.clear();
    close(connection);
    return;
  }
  // Closing with unread input would reset the connection and could destroy
  // the answer before the client read it; let the client close first.
  shutdown(connection, SHUT_WR);
  std::string ignored;
  while (WaitFor(connection, POLLIN, wake, kDrainMilliseconds) &&
         ReadSome(connection, wake, ignored)) {
    ignored.clear();
  }
  close(connection);
}

// Binds to a port of the system's choice and closes the socket again. The port is not reserved
// afterwards, so another program could still take it.
int UnusedPort() {
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) Fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  socklen_t length = sizeof address;
  if (getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("getsockname");
  }
  close(probe);
  return ntohs(address.sin_port);
}

}  // namespace test_support
