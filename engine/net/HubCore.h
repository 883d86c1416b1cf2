#pragma once
// The shared state behind an InProcessHub and its transports: the room service, the queue of
// what clients sent and one inbox per connection. Transports hold it weakly, so a transport
// that outlives its hub just reads as disconnected.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Transport.h"
#include "server/RoomService.h"

namespace dm::net {

class HubCore : private ServiceOutput {
 public:
  HubCore(RoomServiceOptions options, RoomService::LogSink log);

  PeerId Open();
  void Close(PeerId peer);
  bool Post(PeerId peer, std::span<const uint8_t> bytes);
  std::vector<TransportEvent> TakeInbox(PeerId peer);
  void Pump();
  bool Idle() const;
  RoomService& Service() { return service_; }

 private:
  enum class OpKind { Connect, Packet, Disconnect };
  struct Op {
    OpKind kind;
    PeerId peer;
    std::vector<uint8_t> bytes;
  };
  struct Connection {
    std::vector<TransportEvent> inbox;
    bool dropped = false;
  };

  void Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool reliable) override;
  void Drop(PeerId peer, DropReason reason) override;

  RoomService service_;
  std::deque<Op> queue_;
  std::map<PeerId, Connection> connections_;
  PeerId nextPeer_ = 1;
};

}  // namespace dm::net
