/*
 * Runs a room service in memory, with one queue carrying client operations in and an inbox per
 * connection carrying answers out. Open, Close and Post only queue work; Pump hands it to the
 * service, whose calls to Send and Drop fill the inboxes that TakeInbox empties.
 */
#include "engine/net/HubCore.h"

namespace dm::net {

HubCore::HubCore(RoomServiceOptions options, RoomService::LogSink log)
    : service_(*this, options, std::move(log)) {}

PeerId HubCore::Open() {
  PeerId peer = nextPeer_++;
  // The connection exists at once, so a client may Post before the first Pump; its Connect is
  // still ahead of those packets in the queue.
  connections_[peer];
  queue_.push_back({OpKind::Connect, peer, {}});
  return peer;
}

void HubCore::Close(PeerId peer) {
  // Erasing an unknown peer returns 0, so a second Close queues no second Disconnect.
  if (connections_.erase(peer)) queue_.push_back({OpKind::Disconnect, peer, {}});
}

bool HubCore::Post(PeerId peer, std::span<const uint8_t> bytes) {
  auto it = connections_.find(peer);
  if (it == connections_.end() || it->second.dropped) return false;
  queue_.push_back({OpKind::Packet, peer, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  return true;
}

std::vector<TransportEvent> HubCore::TakeInbox(PeerId peer) {
  auto it = connections_.find(peer);
  if (it == connections_.end()) return {};
  std::vector<TransportEvent> events = std::move(it->second.inbox);
  it->second.inbox.clear();
  // A dropped connection is kept until its inbox is taken, so the client can still read the
  // reason.
  if (it->second.dropped) connections_.erase(it);
  return events;
}

void HubCore::Pump() {
  // Only what was queued before this pump: the service's answers wait for the next Poll.
  size_t count = queue_.size();
  for (size_t i = 0; i < count; ++i) {
    Op op = std::move(queue_.front());
    queue_.pop_front();
    switch (op.kind) {
      case OpKind::Connect: {
        auto it = connections_.find(op.peer);
        if (it == connections_.end()) break;  // closed before it was connected
        // Connected goes in first, ahead of anything the service sends from within PeerConnected.
        it->second.inbox.push_back({TransportEvent::Kind::Connected, {}, {}});
        service_.PeerConnected(op.peer, "hub");
        break;
      }
      case OpKind::Packet: service_.PacketReceived(op.peer, op.bytes); break;
      case OpKind::Disconnect: service_.PeerDisconnected(op.peer); break;
    }
  }
  service_.FlushLobbyUpdates();
}

bool HubCore::Idle() const { return queue_.empty(); }

void HubCore::Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool) {
  for (PeerId peer : peers) {
    auto it = connections_.find(peer);
    if (it == connections_.end() || it->second.dropped) continue;
    it->second.inbox.push_back(
        {TransportEvent::Kind::Packet, std::vector<uint8_t>(packet.begin(), packet.end()), {}});
  }
}

void HubCore::Drop(PeerId peer, DropReason reason) {
  auto it = connections_.find(peer);
  if (it == connections_.end()) return;
  // From here Post and Send skip this peer, which leaves the Disconnected event last in its inbox.
  it->second.dropped = true;
  it->second.inbox.push_back({TransportEvent::Kind::Disconnected, {}, DropReasonText(reason), static_cast<uint32_t>(reason)});
}

}  // namespace dm::net
