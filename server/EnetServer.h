#pragma once
// The room service on UDP with ENet: one host, two channels (reliable ordered for room
// events, calls and instantiations; unreliable sequenced for state streams). Used by
// `dreadmoor-server` (one per shard thread) and by a game that hosts the service itself;
// either calls Service() in its loop. No globals: several servers may run on several threads.
//
// Sending works in ticks: what the service sends while it handles a tick's packets waits in
// an outbox, and at the tick's end everything goes to ENet and out in one flush, so each peer
// gets one datagram per tick carrying every copy meant for it (as many as fit), not one per
// relayed message. A tick ends as soon as the socket is drained (by default), so a relayed
// copy waits for nothing but the CPU; or after a fixed time. Where the system allows, the
// tick's datagrams then leave in a few sendmmsg calls instead of one system call each
// (BatchedSend.h).
//
// Coalescing (off by default) trades latency for fewer datagrams: state streams meant for one
// peer wait up to coalesceMs and leave together; anything reliable (calls, hits, chat, room
// events) goes at once and takes the peer's waiting streams along.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/EnetLink.h"
#include "server/LanResponder.h"
#include "server/RoomService.h"
#include "server/ShardMetrics.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace dm::net {

struct EnetServerOptions {
  std::string bindAddress;       // empty: every interface
  uint16_t port = kDefaultPort;  // 0: any free port (see Port())
  // Connections that have said hello; those still waiting to (RoomServiceOptions) get slots
  // of their own on top, and ENet allows at most 4095 in all.
  size_t maxPeers = 4000;
  // How often lobby members get room-list and statistics updates.
  double lobbyUpdateSeconds = 0.25;
  // How long one tick gathers packets before its sends go out. The relay latency it adds is
  // at most this. 0: a tick ends once the socket has nothing more to read (also right for a
  // game that hosts the service and calls Service once a frame).
  uint32_t tickMs = 0;
  // How long a peer's state streams may wait for company (0: they go with their tick).
  uint32_t coalesceMs = 0;
  int socketBufferBytes = 4 * 1024 * 1024;
  // A tick's datagrams go to the kernel together (sendmmsg) where ENet lets us (BatchedSend.h).
  bool batchSends = true;
  LinkTimeouts link;
  RoomServiceOptions service;
  // Answers LAN discovery queries on the port (LanResponder.h) under this name: a server's
  // --lan, a game's --host.
  bool answerLan = false;
  std::string lanName;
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
  // One tick: waits up to timeoutMs for traffic, handles what arrives during the tick, then
  // sends. An idle server spends its time asleep inside this call.
  void Service(uint32_t timeoutMs);
  // Tells every peer the server is going away and closes the socket.
  void Stop();

  bool Running() const { return host_ != nullptr; }
  uint16_t Port() const;  // the bound port, also when 0 was asked for
  RoomService& Rooms() { return *service_; }
  // Traffic and relay latency so far (the room counts are the service's to add).
  const ShardMetrics& Metrics() const { return metrics_; }

 private:
  struct Outgoing {
    PeerId peer;
    ENetPacket* packet;  // nullptr: disconnect the peer with `reason`
    uint8_t channel;
    DropReason reason;
  };

  void Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool reliable) override;
  void Drop(PeerId peer, DropReason reason) override;
  void HandleEvent(void* event);
  // Whether the tick that has read `rounds` times so far ends now.
  bool TickOver(uint32_t tickEnd, int rounds) const;
  uint32_t WaitBound(uint32_t timeoutMs) const;
  void Hold(PeerId peer, ENetPacket* packet);
  // Sends a peer's waiting streams (or forgets them when the peer is gone).
  void Release(PeerId peer);
  void ReleaseDue(uint32_t now);
  void FlushOutbox();
  void ExpelOversizeSenders();
  void CountRefusedSends(size_t refused, uint32_t now);
  void CountTraffic();
  static int Intercept(ENetHost* host, ENetEvent* event);
  // Answers the datagram just read when it is a discovery query; true when it was discovery's.
  bool AnswerLan(ENetHost* host);
  LanResponder::Snapshot LanSnapshot() const;
  static std::string AddressText(const ENetPeer* peer);

  EnetServerOptions options_;
  LogSink log_;
  std::unique_ptr<RoomService> service_;
  std::unique_ptr<LanResponder> lan_;  // null unless options_.answerLan
  ENetHost* host_ = nullptr;
  std::unordered_map<PeerId, ENetPeer*> peers_;
  PeerId nextPeer_ = 1;
  uint32_t lastLobbyUpdate_ = 0;
  uint32_t lastRetransmissionCap_ = 0;
  size_t refusedSends_ = 0;  // datagrams the kernel refused since the last log line about it
  uint32_t lastRefusedLog_ = 0;
  std::vector<Outgoing> outbox_;
  std::vector<ENetPacket*> outboxPackets_;
  std::vector<std::pair<PeerId, size_t>> oversize_;  // senders of packets past the limit
  struct Held {
    uint32_t since = 0;
    std::vector<ENetPacket*> packets;  // each holds one reference for this peer
  };
  std::unordered_map<PeerId, Held> held_;
  ShardMetrics metrics_;
  std::vector<double> receivedAt_;  // steady seconds of each packet read this tick
  std::deque<std::pair<uint32_t, PeerId>> heldOrder_;  // by the time each began to wait
};

}  // namespace dm::net
