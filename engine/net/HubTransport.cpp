/*
 * Passes a client's calls to a HubCore under the peer id that Connect obtained, locking the weak
 * hub reference for each use.
 */
#include "engine/net/HubTransport.h"

#include "engine/net/HubCore.h"

namespace dm::net {

HubTransport::~HubTransport() { Disconnect(); }

bool HubTransport::Connect() {
  auto hub = hub_.lock();
  if (!hub) return false;
  // Reconnecting closes the old peer first, so one transport never holds two connections.
  if (peer_ != 0) hub->Close(peer_);
  peer_ = hub->Open();
  lostHub_ = false;
  return true;
}

void HubTransport::Disconnect() {
  if (peer_ == 0) return;
  if (auto hub = hub_.lock()) hub->Close(peer_);
  peer_ = 0;
}

bool HubTransport::Send(std::span<const uint8_t> bytes, bool) {
  auto hub = hub_.lock();
  return hub && peer_ != 0 && hub->Post(peer_, bytes);
}

std::vector<TransportEvent> HubTransport::Poll() {
  if (peer_ == 0) return {};
  auto hub = hub_.lock();
  if (!hub) {
    // The hub went away under a live connection.
    peer_ = 0;
    // The loss is reported once; peer_ is already 0, so later polls return nothing.
    if (lostHub_) return {};
    lostHub_ = true;
    return {{TransportEvent::Kind::Disconnected, {}, "The in-process service is gone"}};
  }
  std::vector<TransportEvent> events = hub->TakeInbox(peer_);
  for (const auto& e : events) {
    // Forgetting the id here keeps a later Disconnect from closing the peer again.
    if (e.kind == TransportEvent::Kind::Disconnected) peer_ = 0;
  }
  return events;
}

}  // namespace dm::net
