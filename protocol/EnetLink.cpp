#include "protocol/EnetLink.h"

#include <enet/enet.h>
#include <enet/time.h>

namespace dm::net {

void TuneLink(ENetPeer* peer, const LinkTimeouts& timeouts) {
  enet_peer_timeout(peer, 0, timeouts.silenceMs, timeouts.silenceMs);
  // Acceleration to the full scale and no deceleration: the throttle never discards.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

void CapRetransmission(ENetHost* host, const LinkTimeouts& timeouts) {
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer& peer = host->peers[i];
    ENetList& sent = peer.sentReliableCommands;
    if (enet_list_empty(&sent)) continue;
    for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent); it = enet_list_next(it)) {
      auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
      if (command->roundTripTimeout > timeouts.maxRetryMs) command->roundTripTimeout = timeouts.maxRetryMs;
    }
    // ENet looks at the peer's commands again only at nextTimeout, set from the timeout
    // before it was capped.
    auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(&sent));
    enet_uint32 due = first->sentTime + first->roundTripTimeout;
    if (ENET_TIME_LESS(due, peer.nextTimeout)) peer.nextTimeout = due;
  }
}

}  // namespace dm::net
