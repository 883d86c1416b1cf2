#pragma once
// How both ends drive an ENet connection so that it suits a game: a link is dropped only
// after a stretch of total silence, not because retransmissions backed off.
//
// ENet doubles a reliable command's retransmission timeout at every loss and drops the peer
// once that timeout reaches its limit. At 30 % loss each way a command and its acknowledgement
// both arrive only half the time, so a few unlucky losses in a row back the link off for
// seconds and a minute of play ends in a disconnect. Here retransmissions are capped at a
// short interval (one lost packet costs a fraction of a second, never more), the peer is
// dropped only when nothing at all has been acknowledged for `silenceMs`, and ENet's packet
// throttle, which would discard state streams under loss, stays open.

#include <cstdint>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace dm::net {

struct LinkTimeouts {
  uint32_t silenceMs = 10000;  // no acknowledgement for this long: the link is gone
  uint32_t maxRetryMs = 200;   // the longest wait before a reliable command is sent again
};

// Once per peer, when it connects (or as soon as the connection is started).
void TuneLink(ENetPeer* peer, const LinkTimeouts& timeouts);
// After every service of the host: holds its peers' retransmission timeouts to the cap.
void CapRetransmission(ENetHost* host, const LinkTimeouts& timeouts);

}  // namespace dm::net
