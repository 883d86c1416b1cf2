#pragma once
// The operator's channel: a Unix stream socket on this machine only, readable and writable by
// the server's own user (mode 0600), so whoever may act as that user (or root) may command
// the server, and nothing of it listens on the network or needs a password. A client sends
// one line (a verb and its words) and reads the answer until the server closes.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace dm::net {

class AdminChannel {
 public:
  // Answers one command line; called on the channel's own thread.
  using Handler = std::function<std::string(const std::string& line)>;

  explicit AdminChannel(Handler handler);
  ~AdminChannel();
  AdminChannel(const AdminChannel&) = delete;
  AdminChannel& operator=(const AdminChannel&) = delete;

  // Listens at `path` (a stale socket file there is replaced). False and *error otherwise.
  bool Start(const std::string& path, std::string* error);
  void Stop();

  // The client side: sends `line` to the server at `path` and returns its answer. False (and
  // the reason in *answer) when no server answers there.
  static bool Ask(const std::string& path, const std::string& line, std::string* answer);

 private:
  void Serve();
  void Answer(int client);

  Handler handler_;
  std::string path_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace dm::net
