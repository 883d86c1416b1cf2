#pragma once
// Where the room service's packets go: the in-process hub or the ENet server.

#include <cstdint>
#include <span>

#include "protocol/Protocol.h"
#include "server/Room.h"

namespace dm::net {

class ServiceOutput {
 public:
  virtual ~ServiceOutput() = default;
  // Sends one packet to each listed peer, on the reliable ordered channel or the stream one.
  virtual void Send(std::span<const PeerId> peers, std::span<const uint8_t> packet,
                    bool reliable) = 0;
  // Closes a peer's connection. The service has already forgotten the peer; any later event
  // of that peer is ignored.
  virtual void Drop(PeerId peer, DropReason reason) = 0;
};

}  // namespace dm::net
