#pragma once
// How a NetClient reaches the room service. Two implementations: HubTransport (in-process,
// deterministic) and EnetTransport (UDP). A transport can be connected again after it was
// disconnected.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dm::net {

struct TransportEvent {
  enum class Kind { Connected, Disconnected, Packet };
  Kind kind = Kind::Packet;
  std::vector<uint8_t> data;  // Packet
  std::string reason;         // Disconnected
  uint32_t code = 0;          // Disconnected: the server's DropReason; 0 when the link just went
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Starts connecting; Connected or Disconnected follows from Poll. False when it cannot
  // even start (then nothing follows).
  virtual bool Connect() = 0;
  // Closes the connection at once; no Disconnected event follows.
  virtual void Disconnect() = 0;
  // Reliable: ordered and resent until it arrives. Otherwise unreliable but sequenced.
  virtual bool Send(std::span<const uint8_t> bytes, bool reliable) = 0;
  // Everything received since the last call, in arrival order.
  virtual std::vector<TransportEvent> Poll() = 0;
  // Pushes queued sends out now (ENet sends on its next service otherwise).
  virtual void Flush() {}
  // The server's "host:port" (empty for an in-process service), and the connection's
  // round-trip time in milliseconds (-1 while unknown).
  virtual std::string Address() const { return {}; }
  virtual int RoundTripMs() const { return -1; }
};

}  // namespace dm::net
