#include "server/ShardedServer.h"

#include <enet/enet.h>

namespace dm::net {

struct ShardedServer::Shard {
  std::unique_ptr<EnetServer> server;
  std::thread thread;
  std::atomic<size_t> peers{0}, rooms{0}, playersInRooms{0};
};

ShardedServer::ShardedServer(ShardedServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {}

ShardedServer::~ShardedServer() { Stop(); }

bool ShardedServer::Start(std::string* error) {
  if (!shards_.empty()) return true;
  enet_time_get();  // ENet sets its clock's base on the first call: make that one here
  size_t count = std::max<size_t>(options_.shards, 1);
  // One budget of buffered calls for the whole process, whichever shard holds a room.
  auto& service = options_.server.service;
  if (!service.bufferBudget) service.bufferBudget = std::make_shared<BufferBudget>(service.maxBufferedBytes);
  for (size_t i = 0; i < count; ++i) {
    EnetServerOptions so = options_.server;
    if (so.port != 0) so.port = static_cast<uint16_t>(options_.server.port + i);
    auto shard = std::make_unique<Shard>();
    // Each shard's log lines say which shard they come from once there are several.
    LogSink log = log_;
    if (count > 1 && log_) log = [this, i](const std::string& line) { log_("[shard " + std::to_string(i) + "] " + line); };
    shard->server = std::make_unique<EnetServer>(so, log);
    if (!shard->server->Start(error)) {
      shards_.clear();
      ports_.clear();
      return false;
    }
    ports_.push_back(shard->server->Port());
    shards_.push_back(std::move(shard));
  }
  if (count > 1 || options_.fleet) {
    std::vector<std::string> addresses;
    for (uint16_t port : ports_) addresses.push_back(options_.advertiseHost + ":" + std::to_string(port));
    directory_ = std::make_unique<ShardDirectory>(addresses, options_.fleet);
    for (size_t i = 0; i < count; ++i) shards_[i]->server->Rooms().UseDirectory(&directory_->Shard(i), addresses[i]);
  }
  stopping_ = false;
  for (auto& shard : shards_) shard->thread = std::thread([this, s = shard.get()] { Run(*s); });
  return true;
}

void ShardedServer::Run(Shard& shard) {
  EnetServer& server = *shard.server;
  while (!stopping_.load(std::memory_order_relaxed)) {
    server.Service(50);
    RoomService& rooms = server.Rooms();
    shard.peers.store(rooms.PeerCount(), std::memory_order_relaxed);
    shard.rooms.store(rooms.RoomCount(), std::memory_order_relaxed);
    shard.playersInRooms.store(rooms.PlayersInRooms(), std::memory_order_relaxed);
  }
  server.Stop();
}

void ShardedServer::Stop() {
  stopping_ = true;
  for (auto& shard : shards_) {
    if (shard->thread.joinable()) shard->thread.join();
  }
  shards_.clear();
  directory_.reset();
}

void ShardedServer::Drain() {
  for (auto& shard : shards_) shard->server->Rooms().SetDraining(true);
}

std::string ShardedServer::Address() const {
  return ports_.empty() ? std::string() : options_.advertiseHost + ":" + std::to_string(ports_.front());
}

ShardStats ShardedServer::Stats() const {
  ShardStats total;
  for (const auto& shard : shards_) {
    total.peers += shard->peers.load(std::memory_order_relaxed);
    total.rooms += shard->rooms.load(std::memory_order_relaxed);
    total.playersInRooms += shard->playersInRooms.load(std::memory_order_relaxed);
  }
  return total;
}

}  // namespace dm::net
