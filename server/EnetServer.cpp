#include "server/EnetServer.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <arpa/inet.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "server/BatchedSend.h"

namespace dm::net {

namespace {

// The server whose host is being serviced on this thread, for ENet's intercept callback
// (which carries no user data).
thread_local EnetServer* tlServing = nullptr;

// The size a fragmented packet announces, when the datagram holds its first fragment header
// past `limit`; 0 otherwise. Unfragmented commands fit in one datagram, far under the limit.
size_t AnnouncedOversize(const uint8_t* data, size_t length, size_t limit, uint16_t& peerId) {
  if (length < sizeof(enet_uint16)) return 0;
  uint16_t header = ENET_NET_TO_HOST_16(*reinterpret_cast<const enet_uint16*>(data));
  if (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return 0;  // our hosts never compress
  peerId = header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  size_t pos = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  while (pos + sizeof(ENetProtocolCommandHeader) <= length) {
    ENetProtocol command;
    uint8_t number = data[pos] & ENET_PROTOCOL_COMMAND_MASK;
    size_t size = enet_protocol_command_size(number);
    if (size == 0 || pos + size > length) return 0;
    std::memcpy(&command, data + pos, size);
    pos += size;
    switch (number) {
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
        size_t total = ENET_NET_TO_HOST_32(command.sendFragment.totalLength);
        if (total > limit) return total;
        pos += ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
        break;
      }
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: pos += ENET_NET_TO_HOST_16(command.sendReliable.dataLength); break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: pos += ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength); break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: pos += ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength); break;
      default: break;
    }
  }
  return 0;
}

constexpr const char* kBindAddressHint = "give an address of this machine, or none to listen on every interface";

// Why a bind failed, and what the operator can do about it.
std::string BindFailureText(int error) {
  switch (error) {
    case EADDRINUSE: return "the port is already in use (is another server running? stop it or choose another port)";
    case EACCES: return "permission denied (ports below 1024 need privileges; choose a port from 1024 up)";
    case EADDRNOTAVAIL: return std::string("no such address on this machine (") + kBindAddressHint + ")";
    case 0: return "the socket could not be opened";
    default: return std::strerror(error);
  }
}

// Whether datagrams leave in batches is a property of the process: the first server with a
// log says so, once.
void LogSendBatching(const EnetServer::LogSink& log) {
  static std::atomic<bool> told{false};
  if (!log || told.exchange(true)) return;
  if (SendBatchingWorks()) {
    log("datagrams leave in batches (sendmmsg)");
  } else {
    log(SendBatchingBuilt() ? "ENet does not call this program's enet_socket_send (a libenet built otherwise?): "
                              "it sends each datagram itself"
                            : "batched sends are not built in: ENet sends each datagram itself");
  }
}

// Connections refused before they said hello have nothing queued worth waiting for; a
// hostile one would hold its slot until it acknowledged the disconnect.
bool ClosesAtOnce(DropReason reason) {
  return reason == DropReason::HelloTimeout || reason == DropReason::TooManyFromAddress ||
         reason == DropReason::ServerFull || reason == DropReason::Banned;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How often a shard tells how many datagrams the kernel refused, when it refused any.
constexpr uint32_t kRefusedLogMs = 10000;

}  // namespace

EnetServer::EnetServer(EnetServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {
  options_.service.maxPeers = options_.maxPeers;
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
  const std::string where = (options_.bindAddress.empty() ? "UDP port " : "UDP " + options_.bindAddress + ":") +
                            std::to_string(options_.port);
  if (!options_.bindAddress.empty() &&
      enet_address_set_host(&address, options_.bindAddress.c_str()) != 0) {
    if (error) *error = "cannot listen on " + where + ": no such address (" + kBindAddressHint + ")";
    return false;
  }
  // Greeted players, connections still to say hello, and a few for connections being closed.
  constexpr size_t kClosingSlots = 16;
  size_t peers = std::min<size_t>(std::max<size_t>(options_.maxPeers, 1) + options_.service.maxPendingPeers + kClosingSlots,
                                  ENET_PROTOCOL_MAXIMUM_PEER_ID);
  errno = 0;
  host_ = enet_host_create(&address, peers, kChannelCount, 0, 0);
  if (!host_) {
    // errno still holds the failed socket or bind call's reason.
    if (error) *error = "cannot listen on " + where + ": " + BindFailureText(errno);
    return false;
  }
  // A sender that announces a packet past the protocol's limit is caught by Intercept and
  // dropped; ENet itself would only discard the packet, silently, and keep the sender.
  host_->maximumPacketSize = kMaxClientPacketBytes;
  // A busy shard reads and writes tens of thousands of datagrams a second: ENet's 256 KiB
  // socket buffers overflow whenever the thread is not scheduled for a few milliseconds. The
  // kernel caps this at net.core.rmem_max / wmem_max.
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, options_.socketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, options_.socketBufferBytes);
  host_->intercept = &EnetServer::Intercept;
  if (options_.answerLan) {
    lan_ = std::make_unique<LanResponder>(LanResponderOptions{LanServerName(options_.lanName)});
    if (log_) log_("LAN games find this server: discovery queries on UDP port " + std::to_string(Port()) + " are answered");
  }
  lastLobbyUpdate_ = lastRefusedLog_ = enet_time_get();
  if (options_.batchSends) LogSendBatching(log_);
  return true;
}

uint16_t EnetServer::Port() const {
  if (!host_) return 0;
  ENetAddress bound;
  if (enet_socket_get_address(host_->socket, &bound) == 0) return bound.port;
  return host_->address.port;
}

int EnetServer::Intercept(ENetHost* host, ENetEvent*) {
  EnetServer* self = tlServing;
  if (!self || self->host_ != host) return 0;
  if (self->lan_ && self->AnswerLan(host)) return 1;
  uint16_t peerId = 0;
  size_t total = AnnouncedOversize(host->receivedData, host->receivedDataLength, kMaxClientPacketBytes, peerId);
  if (total == 0 || peerId >= host->peerCount) return 0;
  ENetPeer& peer = host->peers[peerId];
  // Only the peer's own address can speak for it (ENet checks the same before it listens).
  if (peer.address.host != host->receivedAddress.host || peer.address.port != host->receivedAddress.port) return 0;
  PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer.data));
  if (id != 0) self->oversize_.emplace_back(id, total);
  return 1;  // swallowed: ENet never starts reassembling it
}

bool EnetServer::AnswerLan(ENetHost* host) {
  const std::span<const uint8_t> datagram(host->receivedData, host->receivedDataLength);
  std::vector<uint8_t> answer;
  const double now = static_cast<double>(enet_time_get()) / 1000.0;
  if (!lan_->Handle(datagram, host->receivedAddress.host, now, [this] { return LanSnapshot(); }, answer)) return false;
  if (!answer.empty()) {
    ENetBuffer buffer;
    buffer.data = answer.data();
    buffer.dataLength = answer.size();
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
  }
  return true;
}

LanResponder::Snapshot EnetServer::LanSnapshot() const {
  LanResponder::Snapshot snapshot;
  snapshot.players = static_cast<int>(service_->PeerCount());
  for (const ListedRoom& listed : service_->VisibleRooms()) {
    const msg::RoomListEntry& e = listed.entry;
    auto text = [&](const char* key) {
      const PropValue* v = FindProperty(e.properties, key);
      const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
      return s ? *s : std::string();
    };
    snapshot.rooms.push_back({e.name, listed.gameVersion, e.playerCount, e.maxPlayers, text("GameMode"),
                              text("AmbientType"), text("MapName")});
  }
  return snapshot;
}

void EnetServer::Service(uint32_t timeoutMs) {
  if (!host_) return;
  tlServing = this;
  ENetEvent event;
  uint32_t tickEnd = 0;
  bool ticking = false;
  int rounds = 0;
  // Wait for the first packet, then keep reading until the tick is over. ENet's own
  // acknowledgements go out as it reads; everything of ours waits in the outbox.
  int result = enet_host_service(host_, &event, WaitBound(timeoutMs));
  // Opened once the wait is over, so what ENet sends while the shard sleeps (pings, resends)
  // is not held back; from here to the flush everything (acknowledgements, relayed copies)
  // leaves together.
  SendBatch batch(options_.batchSends);
  while (host_) {
    if (result > 0) {
      if (!ticking) {
        ticking = true;
        uint32_t now = enet_time_get();
        tickEnd = now + options_.tickMs;
        service_->Tick(now);  // the service stamps new connections with its clock
      }
      HandleEvent(&event);
      result = enet_host_check_events(host_, &event);
      continue;
    }
    if (!ticking || TickOver(tickEnd, rounds++)) break;
    // Read on: without waiting when the tick ends at a drained socket, else until its end.
    uint32_t now = enet_time_get();
    result = enet_host_service(host_, &event, options_.tickMs == 0 ? 0 : ENET_TIME_DIFFERENCE(tickEnd, now));
    if (options_.tickMs == 0 && result <= 0) break;
  }
  if (!host_) return;
  ExpelOversizeSenders();
  uint32_t now = enet_time_get();
  service_->Tick(now);
  if (static_cast<uint32_t>(now - lastLobbyUpdate_) >= options_.lobbyUpdateSeconds * 1000.0) {
    lastLobbyUpdate_ = now;
    service_->FlushLobbyUpdates();
  }
  FlushOutbox();
  CountRefusedSends(batch.Send().refused, now);
  CountTraffic();
  // Walking every peer each tick would cost more than it saves; the cap needs no finer grain
  // than a few ticks.
  if (static_cast<uint32_t>(now - lastRetransmissionCap_) >= 10) {
    lastRetransmissionCap_ = now;
    CapRetransmission(host_, options_.link);
  }
  tlServing = nullptr;
}

bool EnetServer::TickOver(uint32_t tickEnd, int rounds) const {
  // A drained tick still ends after a few reads of up to 256 datagrams each, so a socket that
  // never runs dry cannot hold back what was read first.
  constexpr int kMaxDrainRounds = 8;
  if (options_.tickMs == 0) return rounds >= kMaxDrainRounds;
  return !ENET_TIME_LESS(enet_time_get(), tickEnd);
}

uint32_t EnetServer::WaitBound(uint32_t timeoutMs) const {
  if (heldOrder_.empty()) return timeoutMs;
  uint32_t due = heldOrder_.front().first + options_.coalesceMs;
  uint32_t now = enet_time_get();
  return ENET_TIME_LESS(now, due) ? std::min(timeoutMs, ENET_TIME_DIFFERENCE(due, now)) : 0;
}

void EnetServer::Hold(PeerId peer, ENetPacket* packet) {
  auto [it, fresh] = held_.try_emplace(peer);
  if (fresh) {
    it->second.since = enet_time_get();
    heldOrder_.emplace_back(it->second.since, peer);
  }
  ++packet->referenceCount;
  it->second.packets.push_back(packet);
}

void EnetServer::Release(PeerId id) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  auto peer = peers_.find(id);
  for (ENetPacket* p : it->second.packets) {
    if (peer != peers_.end()) enet_peer_send(peer->second, kStreamChannel, p);
    if (--p->referenceCount == 0) enet_packet_destroy(p);
  }
  held_.erase(it);
}

void EnetServer::ReleaseDue(uint32_t now) {
  while (!heldOrder_.empty() && !ENET_TIME_LESS(now, heldOrder_.front().first + options_.coalesceMs)) {
    auto [since, id] = heldOrder_.front();
    heldOrder_.pop_front();
    auto it = held_.find(id);
    if (it != held_.end() && it->second.since == since) Release(id);
  }
}

void EnetServer::CountTraffic() {
  const double flushed = SteadySeconds();
  for (double at : receivedAt_) metrics_.AddLatency(flushed - at);
  receivedAt_.clear();
  // ENet's own counters are 32 bits wide: taken and cleared every tick.
  metrics_.bytesIn += host_->totalReceivedData;
  metrics_.bytesOut += host_->totalSentData;
  metrics_.datagramsIn += host_->totalReceivedPackets;
  metrics_.datagramsOut += host_->totalSentPackets;
  host_->totalReceivedData = host_->totalSentData = host_->totalReceivedPackets = host_->totalSentPackets = 0;
}

void EnetServer::CountRefusedSends(size_t refused, uint32_t now) {
  refusedSends_ += refused;
  if (refusedSends_ == 0 || static_cast<uint32_t>(now - lastRefusedLog_) < kRefusedLogMs) return;
  if (log_) {
    log_("the kernel refused " + std::to_string(refusedSends_) + " datagrams in the last " +
         std::to_string((now - lastRefusedLog_) / 1000) + " s (a full send buffer or a bad address); they count as lost");
  }
  refusedSends_ = 0;
  lastRefusedLog_ = now;
}

void EnetServer::ExpelOversizeSenders() {
  for (auto [id, bytes] : oversize_) {
    service_->Expel(id, DropReason::ProtocolError,
                    "oversize packet (" + std::to_string(bytes) + " bytes, at most " +
                        std::to_string(kMaxClientPacketBytes) + ")");
  }
  oversize_.clear();
}

void EnetServer::HandleEvent(void* raw) {
  ENetEvent& event = *static_cast<ENetEvent*>(raw);
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      PeerId id = nextPeer_++;
      event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
      TuneLink(event.peer, options_.link);
      peers_[id] = event.peer;
      service_->PeerConnected(id, AddressText(event.peer));
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      receivedAt_.push_back(SteadySeconds());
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
        // A client that closes its connection says so; anything else is a lost link, and a
        // player in a room keeps his place for a while.
        service_->PeerDisconnected(id, event.data != static_cast<uint32_t>(DropReason::ClientLeft));
      }
      break;
    }
    case ENET_EVENT_TYPE_NONE: break;
  }
}

void EnetServer::Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool reliable) {
  if (!host_ || peers.empty()) return;
  // One packet shared by every receiver (ENet counts its references once it is queued).
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                     reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!p) return;
  if (!reliable && options_.coalesceMs > 0) {
    for (PeerId id : peers) Hold(id, p);
    return;
  }
  outboxPackets_.push_back(p);
  uint8_t channel = reliable ? kReliableChannel : kStreamChannel;
  for (PeerId id : peers) outbox_.push_back({id, p, channel, DropReason::None});
}

void EnetServer::Drop(PeerId id, DropReason reason) {
  // In the outbox like a packet, so what was sent to the peer before (a refusal, say) goes
  // out first, then the disconnect carrying the reason.
  outbox_.push_back({id, nullptr, 0, reason});
}

void EnetServer::FlushOutbox() {
  for (const Outgoing& out : outbox_) {
    // Peers are looked up now: one that left during the tick may have had its slot reused.
    auto it = peers_.find(out.peer);
    if (it == peers_.end()) continue;
    // Whatever waits for this peer rides along: it costs no datagram of its own now.
    if (!held_.empty()) Release(out.peer);
    if (out.packet) {
      enet_peer_send(it->second, out.channel, out.packet);
      continue;
    }
    ENetPeer* peer = it->second;
    peer->data = nullptr;  // its disconnect event must not reach the service again
    peers_.erase(it);
    if (ClosesAtOnce(out.reason)) {
      // Refused before hello: its slot is free again at once, whether it answers or not.
      enet_peer_disconnect_now(peer, static_cast<uint32_t>(out.reason));
    } else {
      enet_peer_disconnect_later(peer, static_cast<uint32_t>(out.reason));
    }
  }
  outbox_.clear();
  for (ENetPacket* p : outboxPackets_) {
    if (p->referenceCount == 0) enet_packet_destroy(p);
  }
  outboxPackets_.clear();
  if (!heldOrder_.empty()) ReleaseDue(enet_time_get());
  enet_host_flush(host_);
}

void EnetServer::Stop() {
  if (!host_) return;
  service_->DropAll(DropReason::ServerShutdown);
  FlushOutbox();
  while (!held_.empty()) Release(held_.begin()->first);  // the peers are leaving
  heldOrder_.clear();
  // Give the disconnects a moment to leave; the clients time out anyway if they are lost.
  ENetEvent event;
  uint32_t start = enet_time_get();
  while (static_cast<uint32_t>(enet_time_get() - start) < 200 && enet_host_service(host_, &event, 20) >= 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (host_->connectedPeers == 0) break;
  }
  SendOpenBatch();  // nothing queued may outlive the socket (its number could be reused)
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
