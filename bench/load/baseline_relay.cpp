// baseline_relay: the least a room relay can be on ENet, to measure dreadmoor-server against.
//
//   baseline_relay --port P [--bind ADDRESS] [--max-peers N]
//
// It greets, puts each client in the room it names, and relays streams and calls to the
// room's others the moment the socket is drained: no lobby, no limits, no checks, no
// buffering, no batching of its own. What it costs per relayed copy is ENet's and the
// kernel's. Prints "Listening on UDP port N" like the server; stops on SIGINT or SIGTERM.

#include <enet/enet.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/WireCodec.h"

namespace {

namespace net = dm::net;
namespace msg = dm::net::msg;

volatile sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

struct Client {
  std::string room;
  int32_t actor = 0;
};

struct Relay {
  ENetHost* host = nullptr;
  std::unordered_map<std::string, std::vector<ENetPeer*>> rooms;
  std::unordered_map<std::string, int32_t> nextActor;

  static Client& Of(ENetPeer* peer) { return *static_cast<Client*>(peer->data); }

  void Send(ENetPeer* to, const msg::ServerMessage& m) {
    std::vector<uint8_t> bytes = net::Encode(m);
    enet_peer_send(to, net::kReliableChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  // One packet for all of the sender's room-mates.
  void ToOthers(ENetPeer* from, const msg::ServerMessage& m, bool reliable) {
    const Client& sender = Of(from);
    auto room = rooms.find(sender.room);
    if (room == rooms.end()) return;
    std::vector<uint8_t> bytes = net::Encode(m);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    for (ENetPeer* peer : room->second) {
      if (peer != from) enet_peer_send(peer, reliable ? net::kReliableChannel : net::kStreamChannel, packet);
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  }
  void Enter(ENetPeer* peer, const std::string& name, bool created) {
    Client& c = Of(peer);
    c.room = name;
    c.actor = ++nextActor[name];
    rooms[name].push_back(peer);
    msg::JoinedRoom joined;
    joined.created = created;
    joined.name = name;
    joined.localActor = c.actor;
    joined.masterActor = 1;
    Send(peer, joined);
  }
  void Leave(ENetPeer* peer) {
    Client& c = Of(peer);
    auto room = rooms.find(c.room);
    if (room != rooms.end()) std::erase(room->second, peer);
    delete &c;
    peer->data = nullptr;
  }
  void Receive(ENetPeer* peer, const ENetPacket* packet) {
    auto m = net::DecodeClientMessage(std::span<const uint8_t>(packet->data, packet->dataLength));
    if (!m) return;
    if (std::holds_alternative<msg::Hello>(*m)) {
      Send(peer, msg::Welcome{});
    } else if (auto* create = std::get_if<msg::CreateRoom>(&*m)) {
      Enter(peer, create->name, true);
    } else if (auto* join = std::get_if<msg::JoinRoom>(&*m)) {
      Enter(peer, join->name, false);
    } else if (auto* state = std::get_if<msg::State>(&*m)) {
      ToOthers(peer, msg::StateUpdate{state->viewId, std::move(state->values)}, false);
    } else if (auto* call = std::get_if<msg::Rpc>(&*m)) {
      ToOthers(peer, msg::RpcCall{call->viewId, std::move(call->method), std::move(call->args), Of(peer).actor}, true);
    }
  }
  void Handle(ENetEvent& event) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: event.peer->data = new Client; break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.peer->data) Receive(event.peer, event.packet);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer->data) Leave(event.peer);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  ENetAddress address{ENET_HOST_ANY, 0};
  size_t maxPeers = 4095;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--port")) address.port = static_cast<enet_uint16>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--bind")) enet_address_set_host(&address, argv[i + 1]);
    else if (!std::strcmp(argv[i], "--max-peers")) maxPeers = static_cast<size_t>(std::atoi(argv[i + 1]));
  }
  if (enet_initialize() != 0) return 1;
  signal(SIGINT, Stop);
  signal(SIGTERM, Stop);
  Relay relay;
  relay.host = enet_host_create(&address, maxPeers, net::kChannelCount, 0, 0);
  if (!relay.host) {
    std::fprintf(stderr, "baseline_relay: cannot listen on UDP port %u\n", address.port);
    return 1;
  }
  // The same socket buffers as the server's, so neither drops what the other keeps.
  enet_socket_set_option(relay.host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
  enet_socket_set_option(relay.host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
  ENetAddress bound{};
  enet_socket_get_address(relay.host->socket, &bound);
  std::fprintf(stderr, "Listening on UDP port %u\n", bound.port);
  std::fflush(stderr);
  ENetEvent event;
  while (!stopping) {
    int result = enet_host_service(relay.host, &event, 100);
    while (result > 0) {
      relay.Handle(event);
      result = enet_host_check_events(relay.host, &event);
    }
    enet_host_flush(relay.host);
  }
  enet_host_destroy(relay.host);
  return 0;
}
