/*
 * Serves one text page over HTTP from a background thread. Start binds the socket and launches the
 * thread, which hands each accepted client to Answer; that reads the request head and calls the
 * handler for the body. The handler therefore runs on the endpoint's thread, not on the one that
 * called Start. Stop ends the loop and joins the thread before it closes the socket.
 */
#include "server/MetricsEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/AcceptLoop.h"

namespace dm::net {

namespace {

// Checked before each read of up to 1024 bytes, so a request can grow to 8191 + 1024 = 9215 bytes
// before reading stops.
constexpr size_t kMaxRequest = 8192;
// How long each wait for more bytes may last; a client silent for that long gets no response.
constexpr int kClientTimeoutMs = 2000;

// send may take only part of the text, so this loops until all is out, and gives up quietly on an
// error. MSG_NOSIGNAL matters: without it, a client that hung up would raise SIGPIPE, which by
// default ends the process.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Response(const char* status, const char* type, const std::string& body) {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

MetricsEndpoint::MetricsEndpoint(Handler handler) : handler_(std::move(handler)) {}

// Destroying a std::thread that is still joinable terminates the program, so the thread has to be
// joined here at the latest.
MetricsEndpoint::~MetricsEndpoint() { Stop(); }

bool MetricsEndpoint::Start(const std::string& host, uint16_t port, std::string* error) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    if (error) *error = "--metrics needs an IPv4 address of this machine, not \"" + host + "\"";
    return false;
  }
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  // Lets a restarted server bind the port again while connections of the previous run linger in
  // TIME_WAIT.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0) {
    if (error) *error = "cannot listen for metrics on TCP " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    return false;
  }
  // Port 0 lets the kernel choose, so the port actually bound has to be read back for Port().
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  stopping_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// The join comes before the close because the thread still uses listener_. A second call finds
// nothing to join or close.
void MetricsEndpoint::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
}

void MetricsEndpoint::Serve() {
  AcceptOneAtATime(listener_, stopping_, [this](int client) { Answer(client); });
}

void MetricsEndpoint::Answer(int client) {
  std::string request;
  char buffer[1024];
  // The head may arrive in pieces, so the whole text so far is searched for the blank line that
  // ends it. Nothing after the head is needed.
  while (request.size() < kMaxRequest && request.find("\r\n\r\n") == std::string::npos) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, kClientTimeoutMs) <= 0) return;
    ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  const std::string line = request.substr(0, request.find("\r\n"));
  // The trailing space ends the path: "GET /metrics HTTP/1.1" matches, while "/metricsx" and
  // "/metrics?a=1" get the 404.
  if (line.rfind("GET /metrics ", 0) == 0 || line == "GET /metrics") {
    WriteAll(client, Response("200 OK", "text/plain; version=0.0.4; charset=utf-8", handler_()));
  } else {
    WriteAll(client, Response("404 Not Found", "text/plain", "Only /metrics is served here.\n"));
  }
}

}  // namespace dm::net
