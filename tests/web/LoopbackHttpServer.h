#pragma once
// A tiny HTTP server for tests, on 127.0.0.1 at a free port, answering each path with a
// canned response. Each connection is served on its own thread; everything stops and is
// joined when the server is destroyed.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dm::test {

struct CannedResponse {
  std::string bytes;                 // the whole response: status line, headers, body
  std::chrono::milliseconds delay{0};  // wait this long before answering
  bool neverAnswer = false;           // hold the connection open without a word
};

// A response with the given status, optional extra header lines and body. withLength
// false leaves out Content-Length, so the body ends when the connection closes.
std::string HttpResponse(int status, const std::string& body, bool withLength = true,
                         const std::string& extraHeaders = "");

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::map<std::string, CannedResponse> routes);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;

 private:
  void AcceptLoop();
  void Serve(int connection);
  bool WaitOrStop(std::chrono::milliseconds delay) const;

  std::map<std::string, CannedResponse> routes_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex workersMutex_;
  std::vector<std::thread> workers_;
};

// A loopback port with nobody listening on it.
int ClosedLoopbackPort();

}  // namespace dm::test
