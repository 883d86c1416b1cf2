/*
 * Serves canned bytes over real loopback sockets. One thread accepts connections and starts a
 * worker for each, which reads the request head, looks up its path and sends the stored response.
 * All waits are cut into short slices that check stopping_, so the destructor can join the threads
 * soon after setting it. The routes do not change after construction, so workers read them without
 * a lock.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace dm::test {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

int BoundLoopbackSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which PortOf then reads back.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
  return fd;
}

int PortOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

// Each line in extraHeaders must bring its own \r\n, as in "Location: /version\r\n", because the
// blank line that ends the head follows directly.
std::string HttpResponse(int status, const std::string& body, bool withLength, const std::string& extraHeaders) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  head += "Content-Type: text/plain\r\nConnection: close\r\n";
  if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return head + extraHeaders + "\r\n" + body;
}

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, CannedResponse> routes) : routes_(std::move(routes)) {
  listener_ = BoundLoopbackSocket();
  // Listening starts before the constructor returns, so a client may connect at once and wait in
  // the queue until the accept thread gets to it.
  if (::listen(listener_, 16) != 0) throw std::runtime_error("listen");
  port_ = PortOf(listener_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  // The accept thread goes first: once it has ended, workers_ can no longer grow and is walked
  // without the lock.
  acceptor_.join();
  for (std::thread& worker : workers_) worker.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::AcceptLoop() {
  while (!stopping_) {
    if (!Readable(listener_, 20)) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(workersMutex_);
    workers_.emplace_back([this, connection] { Serve(connection); });
  }
}

// Returns true if the whole delay passed and false if the server began to stop, in which case no
// answer is sent.
bool LoopbackHttpServer::WaitOrStop(std::chrono::milliseconds delay) const {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_;
}

void LoopbackHttpServer::Serve(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
    if (!Readable(connection, 20)) continue;
    const ssize_t n = ::read(connection, buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET /path HTTP/1.1"
  const size_t start = request.find(' ') + 1;
  // For "GET /path HTTP/1.1" start is 4 and the next space is at 9, which gives "/path".
  const std::string path = request.substr(start, request.find(' ', start) - start);
  auto it = routes_.find(path);
  const CannedResponse response = it != routes_.end() ? it->second : CannedResponse{HttpResponse(404, "")};
  if (response.neverAnswer) {
    WaitOrStop(std::chrono::hours(1));
  } else if (WaitOrStop(response.delay)) {
    size_t sent = 0;
    while (sent < response.bytes.size()) {
      // A client may hang up early, for instance over a body that is too long; MSG_NOSIGNAL turns
      // that into an error return instead of a SIGPIPE that would end the test program. A partial
      // send continues from sent.
      const ssize_t n = ::send(connection, response.bytes.data() + sent, response.bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  ::close(connection);
}

// The socket is bound but never listens, and closing it gives the port back, so a connection there
// is refused.
int ClosedLoopbackPort() {
  const int fd = BoundLoopbackSocket();
  const int port = PortOf(fd);
  ::close(fd);
  return port;
}

}  // namespace dm::test
