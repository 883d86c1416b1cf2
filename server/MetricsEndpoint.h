#pragma once
// A minimal HTTP endpoint for Prometheus: GET /metrics answers the text exposition the
// handler builds; anything else is a 404. One request per connection, on a thread of its
// own, so a slow scraper never touches a shard.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace dm::net {

class MetricsEndpoint {
 public:
  using Handler = std::function<std::string()>;

  explicit MetricsEndpoint(Handler handler);
  ~MetricsEndpoint();
  MetricsEndpoint(const MetricsEndpoint&) = delete;
  MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

  // Listens on TCP HOST:PORT (port 0: any free one). False and *error otherwise.
  bool Start(const std::string& host, uint16_t port, std::string* error);
  void Stop();
  uint16_t Port() const { return port_; }

 private:
  void Serve();
  void Answer(int client);

  Handler handler_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace dm::net
