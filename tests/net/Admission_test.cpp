// What a hostile player cannot take from the others at the room service itself: connection
// slots (by reconnecting silently, or from one address) and the memory of buffered calls.

#include <gmock/gmock.h>

#include "ServiceOutbox.h"
#include "server/RoomService.h"

namespace dm::net::test {
namespace {

void Hello(RoomService& service, PeerId peer) {
  service.PacketReceived(peer, Encode(msg::ClientMessage(msg::Hello{"v1.5", "Pogrel"})));
}

class Admission : public ::testing::Test {
 protected:
  RoomService& Service(RoomServiceOptions o = {}) {
    o.clock = [this] { return now; };
    services.push_back(std::make_unique<RoomService>(out, o));
    return *services.back();
  }
  bool Dropped(PeerId peer, DropReason reason) const {
    auto it = out.dropped.find(peer);
    return it != out.dropped.end() && it->second == reason;
  }

  double now = 0.0;
  ServiceOutbox out;
  std::vector<std::unique_ptr<RoomService>> services;
};

TEST_F(Admission, OneAddressHoldsOnlyItsShareOfConnections) {
  RoomServiceOptions o;
  o.maxPeersPerAddress = 3;
  RoomService& service = Service(o);
  for (PeerId p = 1; p <= 4; ++p) service.PeerConnected(p, "10.0.0.1:" + std::to_string(4000 + p));
  EXPECT_TRUE(Dropped(4, DropReason::TooManyFromAddress));
  EXPECT_EQ(service.PeerCount(), 3u);
  service.PeerConnected(5, "10.0.0.2:4000");  // another address is not held back
  EXPECT_FALSE(out.dropped.count(5));
  // A connection that goes makes room for the next one from that address.
  service.PeerDisconnected(1);
  service.PeerConnected(6, "10.0.0.1:4010");
  EXPECT_FALSE(out.dropped.count(6));
}

TEST_F(Admission, SilentConnectionsCannotKeepANewcomerOut) {
  RoomServiceOptions o;
  o.maxPeers = 5;
  o.maxPendingPeers = 4;
  RoomService& service = Service(o);
  // Waves of silent connections, each reconnecting as soon as it is pushed out, from many
  // addresses; a player arrives in the middle of a wave and says hello a moment later.
  PeerId next = 1;
  const PeerId player = 1000;
  for (int wave = 0; wave < 50; ++wave) {
    for (int i = 0; i < 4; ++i, ++next) service.PeerConnected(next, "10.1." + std::to_string(next % 250) + ".1:4000");
    if (wave == 25) {
      service.PeerConnected(player, "192.168.0.9:4000");
      service.PeerConnected(next++, "10.2.0.1:4000");
      Hello(service, player);
    }
  }
  EXPECT_FALSE(out.dropped.count(player));
  EXPECT_EQ(out.Of<msg::Welcome>(player).size(), 1u);
  EXPECT_LE(service.PeerCount(), 5u);
  EXPECT_TRUE(Dropped(1, DropReason::HelloTimeout));
}

TEST_F(Admission, AHelloPastTheServersPlayersIsRefused) {
  RoomServiceOptions o;
  o.maxPeers = 2;
  RoomService& service = Service(o);
  for (PeerId p = 1; p <= 3; ++p) {
    service.PeerConnected(p, "10.0.0." + std::to_string(p) + ":4000");
    Hello(service, p);
  }
  EXPECT_TRUE(Dropped(3, DropReason::ServerFull));
  EXPECT_TRUE(out.Of<msg::Welcome>(3).empty());
  service.PeerDisconnected(1);
  service.PeerConnected(4, "10.0.0.4:4000");
  Hello(service, 4);
  EXPECT_EQ(out.Of<msg::Welcome>(4).size(), 1u);
}

// A room "R<n>" made by peer n, which then buffers `calls` calls of `bytes` of text on its
// avatar; the number kept is returned.
size_t FillRoom(RoomService& service, PeerId peer, int calls, size_t bytes) {
  service.PeerConnected(peer, "10.3.0." + std::to_string(peer) + ":4000");
  Hello(service, peer);
  const std::string name = "R" + std::to_string(peer);
  service.PacketReceived(peer, Encode(msg::ClientMessage(msg::CreateRoom{name, 6, true, true, {}, {}})));
  const int32_t avatar = kViewIdsPerActor + 1;
  service.PacketReceived(peer, Encode(msg::ClientMessage(msg::Instantiate{avatar, "Player", {}, {}, false})));
  for (int i = 0; i < calls; ++i) {
    service.PacketReceived(peer, Encode(msg::ClientMessage(
                                     msg::Rpc{avatar, "Bend", RpcTarget::AllBuffered, {std::string(bytes, 'x')}})));
  }
  return service.FindRoom("v1.5", name)->BufferedCallCount();
}

TEST_F(Admission, BufferedCallsStayUnderEachCapAndTheirMemoryComesBackWhenRoomsClose) {
  RoomServiceOptions o;
  o.maxBufferedBytesPerRoom = 64 * 1024;
  o.maxBufferedBytesPerPlayer = 16 * 1024;
  o.bufferBudget = std::make_shared<BufferBudget>(40 * 1024);
  // Two shards share the server's budget.
  RoomService& a = Service(o);
  RoomService& b = Service(o);
  // One player's share: past it his calls are relayed but no longer kept.
  const size_t kept = FillRoom(a, 1, 100, 1000);
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, 16u);
  EXPECT_LE(a.FindRoom("v1.5", "R1")->BufferedBytes(), 16u * 1024);
  // Rooms on both shards fill the server's budget and no more.
  for (PeerId p = 2; p <= 4; ++p) FillRoom(p % 2 ? a : b, p, 100, 1000);
  EXPECT_LE(o.bufferBudget->Used(), 40u * 1024);
  EXPECT_GT(o.bufferBudget->Used(), 30u * 1024);
  EXPECT_EQ(FillRoom(a, 5, 10, 1000), 0u) << "the budget is spent";
  // Rooms that close give their share back.
  for (PeerId p = 1; p <= 5; ++p) (p % 2 ? a : b).PeerDisconnected(p);
  EXPECT_EQ(o.bufferBudget->Used(), 0u);
  EXPECT_GT(FillRoom(b, 6, 10, 1000), 5u);
}

}  // namespace
}  // namespace dm::net::test
