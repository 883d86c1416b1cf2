#pragma once
// dreadmoor-server's rooms on every core: one EnetServer per shard, each on a worker thread
// with its own UDP port (the first shard on the server's port, the next ones on the ports
// after it). Clients arrive at any shard; a new room goes to the shards in turn and a join
// reaches the shard that holds the room, both by telling the client where to connect
// (RoomElsewhere). Every shard's lobby lists every room, of this process and of the fleet.
//
// With one shard and no fleet directory this is exactly one EnetServer on the caller's port.

#include <atomic>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/EnetServer.h"
#include "server/ShardDirectory.h"
#include "server/ShardMetrics.h"

namespace dm::net {

struct ShardedServerOptions {
  EnetServerOptions server;  // each shard's; the port is the first shard's
  size_t shards = 1;
  // The host name clients use to reach this process (redirects carry it with a shard's port).
  std::string advertiseHost = "127.0.0.1";
  Directory* fleet = nullptr;  // other processes' rooms; must outlive the server
};

struct ShardStats {
  size_t peers = 0;
  size_t rooms = 0;
  size_t playersInRooms = 0;
};

class ShardedServer {
 public:
  using LogSink = EnetServer::LogSink;

  ShardedServer(ShardedServerOptions options, LogSink log);
  ~ShardedServer();
  ShardedServer(const ShardedServer&) = delete;
  ShardedServer& operator=(const ShardedServer&) = delete;

  // Binds every shard's port and starts the worker threads. False (and *error) when a port
  // cannot be bound; nothing runs then.
  bool Start(std::string* error = nullptr);
  // Stops the workers; every peer is told the server is going away.
  void Stop();
  // No new rooms from now on; the rooms that exist play on until their players leave.
  void Drain();

  const std::vector<uint16_t>& Ports() const { return ports_; }
  // "host:port" of the first shard: this process's name in the fleet.
  std::string Address() const;
  // Totals over the shards, read while they run (a moment's counts, not a snapshot).
  ShardStats Stats() const;
  // Runs `task` on each shard's own thread between two of its ticks and returns the answers
  // in shard order (empty for a shard that did not answer within two seconds).
  std::vector<std::string> OnEveryShard(const std::function<std::string(RoomService&)>& task);
  size_t ShardCount() const { return shards_.size(); }
  // Each shard's figures as of its last tick.
  std::vector<ShardMetrics> Metrics() const;
  // The buffered calls' memory of every room, and its limit.
  const BufferBudget& Buffers() const { return *options_.server.service.bufferBudget; }
  // Steady-clock seconds of the oldest last tick of any shard: a stuck shard shows here.
  double OldestTick() const;

 private:
  struct Shard;
  void Run(Shard& shard);

  ShardedServerOptions options_;
  LogSink log_;
  std::vector<std::unique_ptr<Shard>> shards_;
  std::unique_ptr<ShardDirectory> directory_;
  std::vector<uint16_t> ports_;
  std::atomic<bool> stopping_{false};
};

}  // namespace dm::net
