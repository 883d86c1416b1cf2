#pragma once
// The room service on UDP with ENet: one host, two channels (reliable ordered for room
// events, calls and instantiations; unreliable sequenced for state streams). Used by
// `dreadmoor-server` and by a game that hosts the service itself; either calls Service()
// in its loop. Single-threaded, no globals.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/RoomService.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace dm::net {

struct EnetServerOptions {
  std::string bindAddress;       // empty: every interface
  uint16_t port = kDefaultPort;  // 0: any free port (see Port())
  size_t maxPeers = 4000;        // ENet allows at most 4095
  // How often lobby members get room-list and statistics updates.
  double lobbyUpdateSeconds = 0.25;
  RoomServiceOptions service;
};

class EnetServer : private ServiceOutput {
 public:
  using LogSink = RoomService::LogSink;

  EnetServer(EnetServerOptions options, LogSink log);
  ~EnetServer() override;
  EnetServer(const EnetServer&) = delete;
  EnetServer& operator=(const EnetServer&) = delete;

  // Opens the socket. False (and *error) when the address cannot be bound.
  bool Start(std::string* error = nullptr);
  // Waits up to timeoutMs for traffic, then handles everything that arrived. An idle server
  // spends its time asleep inside this call.
  void Service(uint32_t timeoutMs);
  // Tells every peer the server is going away and closes the socket.
  void Stop();

  bool Running() const { return host_ != nullptr; }
  uint16_t Port() const;  // the bound port, also when 0 was asked for
  RoomService& Rooms() { return *service_; }

 private:
  void Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool reliable) override;
  void Drop(PeerId peer, DropReason reason) override;
  void HandleEvent(void* event);
  static std::string AddressText(const ENetPeer* peer);

  EnetServerOptions options_;
  LogSink log_;
  std::unique_ptr<RoomService> service_;
  ENetHost* host_ = nullptr;
  std::unordered_map<PeerId, ENetPeer*> peers_;
  PeerId nextPeer_ = 1;
  uint32_t lastLobbyUpdate_ = 0;
};

}  // namespace dm::net
