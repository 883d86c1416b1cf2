/*
 * Declares a Transport that keeps a weak reference to the hub and a peer id, so it can outlive the
 * hub without keeping it alive.
 */
#pragma once
// A client's connection to an InProcessHub.

#include <memory>

#include "engine/net/Transport.h"
#include "server/Room.h"

namespace dm::net {

class HubCore;

class HubTransport : public Transport {
 public:
  explicit HubTransport(std::weak_ptr<HubCore> hub) : hub_(std::move(hub)) {}
  ~HubTransport() override;

  bool Connect() override;
  void Disconnect() override;
  bool Send(std::span<const uint8_t> bytes, bool reliable) override;
  std::vector<TransportEvent> Poll() override;
  int RoundTripMs() const override { return peer_ != 0 ? 0 : -1; }  // in-process: no wire

 private:
  std::weak_ptr<HubCore> hub_;
  // Zero means not connected; HubCore numbers its peers from 1.
  PeerId peer_ = 0;
  bool lostHub_ = false;
};

}  // namespace dm::net
