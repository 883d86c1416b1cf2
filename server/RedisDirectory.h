#pragma once
// The fleet directory on Redis: several dreadmoor-server processes, on one machine or many,
// share one lobby. Each process keeps its rooms under one key with an expiry,
//   dreadmoor:server:<host:port>  ->  the listing of its rooms (server/Listing.h)
// renewed every refresh, and reads the other servers' keys back. A server that dies stops
// renewing and drops out when its key expires; one that stops cleanly deletes its key.
//
// All Redis traffic runs on a thread of its own, so a slow or lost Redis never stalls a room;
// the room services only swap in the latest view.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Directory.h"

struct redisContext;

namespace dm::net {

struct RedisDirectoryOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 6379;
  std::string serverId;        // this process's key suffix: its first shard's "host:port"
  uint32_t refreshMs = 500;    // how often the key is renewed and the others read
  uint32_t expiryMs = 3000;    // how long a key outlives its last renewal
};

class RedisDirectory : public Directory {
 public:
  using LogSink = std::function<void(const std::string&)>;

  RedisDirectory(RedisDirectoryOptions options, LogSink log);
  ~RedisDirectory() override;
  RedisDirectory(const RedisDirectory&) = delete;
  RedisDirectory& operator=(const RedisDirectory&) = delete;

  // "HOST:PORT" or "redis://HOST:PORT" (the port defaults to 6379). False when malformed.
  static bool ParseAddress(const std::string& text, std::string& host, uint16_t& port);

  // Connects once (so a wrong address is reported at start-up) and starts the refresh thread.
  bool Start(std::string* error = nullptr);
  // Deletes this server's key (it leaves the fleet's lobby at once) and stops the thread.
  void Stop();

  void Publish(std::vector<ListedRoom> rooms) override;
  std::shared_ptr<const DirectoryView> View() override;

 private:
  void Run();
  bool Refresh();
  bool Connect(std::string* error);
  void Disconnect();
  std::vector<std::string> ServerKeys();

  RedisDirectoryOptions options_;
  LogSink log_;
  std::string key_;
  redisContext* redis_ = nullptr;  // the refresh thread's, once started

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<ListedRoom> published_;
  std::shared_ptr<const DirectoryView> view_;
  uint64_t nextGeneration_ = 1;
  bool stopping_ = false;
  bool reportedFailure_ = false;
  std::thread thread_;
};

}  // namespace dm::net
