#include "server/EnetServer.h"

#include <enet/enet.h>

#include <arpa/inet.h>

namespace dm::net {

EnetServer::EnetServer(EnetServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {
  ServiceOutput& output = *this;
  service_ = std::make_unique<RoomService>(output, options_.service, log_);
}

EnetServer::~EnetServer() { Stop(); }

bool EnetServer::Start(std::string* error) {
  if (host_) return true;
  if (enet_initialize() != 0) {
    if (error) *error = "ENet could not be initialised";
    return false;
  }
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = options_.port;
  if (!options_.bindAddress.empty() &&
      enet_address_set_host(&address, options_.bindAddress.c_str()) != 0) {
    if (error) *error = "unknown bind address " + options_.bindAddress;
    return false;
  }
  size_t peers = std::min<size_t>(std::max<size_t>(options_.maxPeers, 1), ENET_PROTOCOL_MAXIMUM_PEER_ID);
  host_ = enet_host_create(&address, peers, kChannelCount, 0, 0);
  if (!host_) {
    if (error) *error = "cannot listen on UDP port " + std::to_string(options_.port);
    return false;
  }
  // A packet somewhat over the protocol's limit reaches the decoder, which drops its sender
  // with a log line; a much larger one ENet refuses itself before reassembling it in memory.
  host_->maximumPacketSize = 4 * kMaxClientPacketBytes;
  lastLobbyUpdate_ = enet_time_get();
  return true;
}

uint16_t EnetServer::Port() const {
  if (!host_) return 0;
  ENetAddress bound;
  if (enet_socket_get_address(host_->socket, &bound) == 0) return bound.port;
  return host_->address.port;
}

void EnetServer::Service(uint32_t timeoutMs) {
  if (!host_) return;
  ENetEvent event;
  // One wait, then everything ENet has already read; sends go out at the next call's start.
  int result = enet_host_service(host_, &event, timeoutMs);
  while (result > 0) {
    HandleEvent(&event);
    if (!host_) return;
    result = enet_host_check_events(host_, &event);
  }
  uint32_t now = enet_time_get();
  if (static_cast<uint32_t>(now - lastLobbyUpdate_) >= options_.lobbyUpdateSeconds * 1000.0) {
    lastLobbyUpdate_ = now;
    service_->FlushLobbyUpdates();
  }
}

void EnetServer::HandleEvent(void* raw) {
  ENetEvent& event = *static_cast<ENetEvent*>(raw);
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      PeerId id = nextPeer_++;
      event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
      // Drop a silent peer after seconds rather than ENet's default half minute, so its room
      // learns soon that the player is gone.
      enet_peer_timeout(event.peer, 0, 5000, 15000);
      peers_[id] = event.peer;
      service_->PeerConnected(id, AddressText(event.peer));
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(event.peer->data));
      if (id != 0) {
        service_->PacketReceived(id, std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
      }
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(event.peer->data));
      event.peer->data = nullptr;
      if (id != 0) {
        peers_.erase(id);
        service_->PeerDisconnected(id);
      }
      break;
    }
    case ENET_EVENT_TYPE_NONE: break;
  }
}

void EnetServer::Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool reliable) {
  if (!host_ || peers.empty()) return;
  // One packet shared by every receiver (ENet counts its references).
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                     reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!p) return;
  uint8_t channel = reliable ? kReliableChannel : kStreamChannel;
  for (PeerId id : peers) {
    auto it = peers_.find(id);
    if (it != peers_.end()) enet_peer_send(it->second, channel, p);
  }
  if (p->referenceCount == 0) enet_packet_destroy(p);
}

void EnetServer::Drop(PeerId id, DropReason reason) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  ENetPeer* peer = it->second;
  peer->data = nullptr;  // its disconnect event must not reach the service again
  peers_.erase(it);
  // Queued packets (a refusal, say) go first, then the disconnect carrying the reason.
  enet_peer_disconnect_later(peer, static_cast<uint32_t>(reason));
}

void EnetServer::Stop() {
  if (!host_) return;
  service_->DropAll(DropReason::ServerShutdown);
  enet_host_flush(host_);
  // Give the disconnects a moment to leave; the clients time out anyway if they are lost.
  ENetEvent event;
  uint32_t start = enet_time_get();
  while (static_cast<uint32_t>(enet_time_get() - start) < 200 && enet_host_service(host_, &event, 20) >= 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (host_->connectedPeers == 0) break;
  }
  enet_host_destroy(host_);
  host_ = nullptr;
  peers_.clear();
}

std::string EnetServer::AddressText(const ENetPeer* peer) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr addr{};
  addr.s_addr = peer->address.host;
  inet_ntop(AF_INET, &addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(peer->address.port);
}

}  // namespace dm::net
