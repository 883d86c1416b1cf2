#pragma once
// A client's UDP connection to `dreadmoor-server` (or a game hosting the service) with ENet:
// channel 0 reliable and ordered for room events, calls and instantiations, channel 1
// unreliable but sequenced for state streams. Owns its own ENet host, so several clients can
// live in one process.
//
// Nothing here blocks the frame: a server given by name is looked up on a thread of its own
// while Poll reports nothing (the game shows "connecting"), with the connection time-out as
// the lookup's deadline; a name that cannot be found ends in Disconnected with the reason.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/Transport.h"
#include "protocol/EnetLink.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace dm::net {

class EnetTransport : public Transport {
 public:
  // connectTimeoutMs: how long an unanswered connection attempt waits before Disconnected.
  EnetTransport(std::string host, uint16_t port, uint32_t connectTimeoutMs = 5000);
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  // "HOST", "HOST:PORT"; the port defaults to kDefaultPort. False on an empty host or a
  // port that is not a number from 1 to 65535.
  static bool ParseAddress(const std::string& text, std::string& host, uint16_t& port);

  bool Connect() override;
  void Disconnect() override;
  bool Send(std::span<const uint8_t> bytes, bool reliable) override;
  std::vector<TransportEvent> Poll() override;
  void Flush() override;
  std::string Address() const override { return host_ + ":" + std::to_string(port_); }
  int RoundTripMs() const override;

  // How long a silent link lasts and how soon lost packets go again (from the next Connect).
  void SetLinkTimeouts(const LinkTimeouts& timeouts) { link_ = timeouts; }

  const std::string& Host() const { return host_; }
  uint16_t Port() const { return port_; }

 private:
  struct Lookup;
  // Opens the ENet host and starts the handshake with the server at an IPv4 address.
  bool OpenPeer(uint32_t address);
  // Advances a name lookup; the events it ends with, if it ended.
  std::vector<TransportEvent> PollLookup();
  void Close();

  std::string host_;
  uint16_t port_;
  uint32_t connectTimeoutMs_;
  ENetHost* enetHost_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::shared_ptr<Lookup> lookup_;
  std::chrono::steady_clock::time_point lookupDeadline_;
  LinkTimeouts link_;
};

}  // namespace dm::net
