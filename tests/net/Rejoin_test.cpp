// A dropped player's place at the room service itself: kept with his number, objects and
// name while he is away, taken again only with his connection's token, let go after the
// grace, and never given to a kicked player.

#include <gmock/gmock.h>

#include "ServiceOutbox.h"
#include "server/RejoinToken.h"
#include "server/RoomService.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int32_t kAvatar = 1 * kViewIdsPerActor + 1;  // the first player's avatar
constexpr int32_t kGuestAvatar = 2 * kViewIdsPerActor + 1;

class Rejoin : public ::testing::Test {
 protected:
  void SetUp() override {
    RoomServiceOptions o;
    o.rejoinGraceMs = 3000;
    o.rules.anyCaller = true;
    out.sent.clear();
    out.dropped.clear();
    service.reset();
    service = std::make_unique<RoomService>(out, o);
    nowMs = 1000;
    service->Tick(nowMs);
    Connect(1, "10.0.0.1:4000", "Host");
    msg::CreateRoom create;
    create.name = "Night";
    Send(1, create);
    Send(1, msg::Instantiate{kAvatar, "Player", {}, {}, false});
    Connect(2, "10.0.0.2:4000", "Guest");
    Send(2, msg::JoinRoom{"Night"});
    Send(2, msg::Instantiate{kGuestAvatar, "Player", {}, {}, false});
    Send(2, msg::Rpc{kGuestAvatar, "Name", RpcTarget::AllBuffered, {std::string("Guest")}});
  }

  void Connect(PeerId peer, const std::string& address, const std::string& nick) {
    service->PeerConnected(peer, address);
    Send(peer, msg::Hello{"v1.5", nick});
  }
  void Send(PeerId peer, msg::ClientMessage m) { service->PacketReceived(peer, Encode(m)); }
  std::string TokenOf(PeerId peer) const { return out.Of<msg::Welcome>(peer).back().rejoinToken; }
  const Room& Night() const { return *service->FindRoom("v1.5", "Night"); }
  void Advance(uint64_t ms) {
    nowMs += ms;
    service->Tick(nowMs);
  }
  // The guest's link times out; he comes back as peer `peer` and asks with `token`.
  void ComeBack(PeerId peer, const std::string& token, const std::string& address = "10.0.0.2:5000") {
    Connect(peer, address, "Guest");
    Send(peer, msg::Rejoin{token});
  }

  ServiceOutbox out;
  std::unique_ptr<RoomService> service;
  uint64_t nowMs = 1000;
};

TEST_F(Rejoin, TokensAreRandomAndComparedWhole) {
  const std::string a = RandomToken(), b = RandomToken();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(SameToken(a, a));
  EXPECT_FALSE(SameToken(a, b));
  EXPECT_FALSE(SameToken(a, a.substr(0, 31)));
  EXPECT_FALSE(SameToken("", ""));  // no token proves nothing
  std::string lastDiffers = a;
  lastDiffers.back() = lastDiffers.back() == '0' ? '1' : '0';
  EXPECT_FALSE(SameToken(a, lastDiffers));
  // Every connection of one server gets its own; the start id is the server's.
  EXPECT_NE(TokenOf(1), TokenOf(2));
  EXPECT_EQ(out.Of<msg::Welcome>(1).back().serverStart, out.Of<msg::Welcome>(2).back().serverStart);
}

TEST_F(Rejoin, ADroppedPlayerKeepsHisPlaceAndTakesItBack) {
  const std::string token = TokenOf(2);
  service->PeerDisconnected(2, /*lost=*/true);
  // The others see him away, not gone: his avatar stays, the room stays full by one.
  EXPECT_THAT(out.Of<msg::PlayerAway>(1), ElementsAre(msg::PlayerAway{2, true}));
  EXPECT_THAT(out.Of<msg::PlayerLeft>(1), IsEmpty());
  EXPECT_THAT(out.Of<msg::Destroyed>(1), IsEmpty());
  EXPECT_EQ(Night().Players().size(), 2u);
  EXPECT_EQ(service->PlacesKept(), 1u);
  // Meanwhile the host makes a zombie and a buffered call.
  Send(1, msg::Instantiate{kAvatar + 1, "Zombie", {}, {}, true});
  Send(1, msg::Rpc{kAvatar, "SyncWeapon", RpcTarget::AllBuffered, {int32_t{1}}});
  Advance(2000);

  ComeBack(3, token);
  auto joined = out.Of<msg::JoinedRoom>(3);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].localActor, 2);
  EXPECT_EQ(joined[0].masterActor, 1);
  EXPECT_THAT(joined[0].players, ElementsAre(msg::PlayerEntry{1, "Host"}, msg::PlayerEntry{2, "Guest"}));
  auto rejoined = out.Of<msg::Rejoined>(3);
  ASSERT_EQ(rejoined.size(), 1u);
  EXPECT_THAT(rejoined[0].liveViews, ElementsAre(kAvatar, kAvatar + 1, kGuestAvatar));
  // Every live object, and only the calls buffered after he was last heard from.
  std::vector<std::string> calls;
  for (const auto& call : out.Of<msg::RpcCall>(3)) calls.push_back(call.method);
  EXPECT_THAT(calls, ElementsAre("SyncWeapon"));
  EXPECT_EQ(out.Of<msg::Instantiated>(3).size(), 3u);
  EXPECT_THAT(out.Of<msg::PlayerAway>(1), ElementsAre(msg::PlayerAway{2, true}, msg::PlayerAway{2, false}));
  EXPECT_EQ(service->PlacesKept(), 0u);
  // He plays on under his old number: his avatar's streams reach the host again.
  out.sent[1].clear();
  Send(3, msg::State{kGuestAvatar, {1.0f}});
  EXPECT_EQ(out.Of<msg::StateUpdate>(1).size(), 1u);
  // And his new connection's token is what proves the place from now on.
  service->PeerDisconnected(3, true);
  ComeBack(4, token);
  EXPECT_EQ(out.Of<msg::JoinRoomFailed>(4).at(0).code, ErrorCode::RoomNotFound);
  ComeBack(5, TokenOf(3));
  EXPECT_EQ(out.Of<msg::JoinedRoom>(5).at(0).localActor, 2);
}

TEST_F(Rejoin, TheRoomLetsThePlaceGoAsALeaveAfterTheGrace) {
  const std::string token = TokenOf(2);
  service->PeerDisconnected(2, true);
  Advance(2999);
  EXPECT_THAT(out.Of<msg::PlayerLeft>(1), IsEmpty());
  Advance(1);
  EXPECT_THAT(out.Of<msg::PlayerLeft>(1), ElementsAre(msg::PlayerLeft{2}));
  EXPECT_THAT(out.Of<msg::Destroyed>(1), ElementsAre(msg::Destroyed{kGuestAvatar}));
  EXPECT_EQ(Night().Players().size(), 1u);
  ComeBack(3, token);
  EXPECT_THAT(out.Of<msg::JoinedRoom>(3), IsEmpty());
  EXPECT_EQ(out.Of<msg::JoinRoomFailed>(3).at(0).code, ErrorCode::RoomNotFound);
}

TEST_F(Rejoin, OnlyALostLinkKeepsAPlaceAndOnlyItsOwnTokenTakesIt) {
  struct Case {
    const char* what;
    bool lost;
    bool useGuestToken;  // else the host's, who is still here
    ErrorCode refusal;
  };
  const Case cases[] = {
      {"a player who closed his connection", false, true, ErrorCode::RoomNotFound},
      {"the token of a player who is still here", true, false, ErrorCode::NotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string token = c.useGuestToken ? TokenOf(2) : TokenOf(1);
    service->PeerDisconnected(2, c.lost);
    ComeBack(3, token);
    EXPECT_THAT(out.Of<msg::JoinedRoom>(3), IsEmpty());
    ASSERT_EQ(out.Of<msg::JoinRoomFailed>(3).size(), 1u);
    EXPECT_EQ(out.Of<msg::JoinRoomFailed>(3)[0].code, c.refusal);
    // The host is never moved from his place.
    EXPECT_EQ(Night().Players().front().peer, 1u);
  }
  SetUp();
  ComeBack(3, std::string(32, 'a'));  // made up
  EXPECT_EQ(out.Of<msg::JoinRoomFailed>(3).at(0).code, ErrorCode::RoomNotFound);
}

TEST_F(Rejoin, AKickedPlayerCannotComeBack) {
  for (bool byOperator : {false, true}) {
    SCOPED_TRACE(byOperator ? "by the operator" : "by the master");
    SetUp();
    const std::string token = TokenOf(2);
    service->PeerDisconnected(2, true);
    if (byOperator) {
      EXPECT_TRUE(service->KickByOperator("Night", 2, nullptr));
    } else {
      Send(1, msg::Kick{"", 2});
    }
    EXPECT_THAT(out.Of<msg::PlayerLeft>(1), ElementsAre(msg::PlayerLeft{2}));
    EXPECT_EQ(service->PlacesKept(), 0u);
    ComeBack(3, token);
    EXPECT_THAT(out.Of<msg::JoinedRoom>(3), IsEmpty());
    Send(3, msg::JoinRoom{"Night"});
    EXPECT_EQ(out.Of<msg::JoinRoomFailed>(3).back().code, ErrorCode::Barred);
  }
}

TEST_F(Rejoin, TheMasterIsHandedOnAndARoomOfAbsentPlayersWaitsForThem) {
  const std::string hostToken = TokenOf(1), guestToken = TokenOf(2);
  service->PeerDisconnected(1, true);
  EXPECT_THAT(out.Of<msg::MasterChanged>(2), ElementsAre(msg::MasterChanged{2}));
  service->PeerDisconnected(2, true);
  ASSERT_NE(service->FindRoom("v1.5", "Night"), nullptr);  // both away: the room waits
  ComeBack(3, hostToken, "10.0.0.1:5000");
  EXPECT_EQ(out.Of<msg::JoinedRoom>(3).at(0).masterActor, 1);  // the one here leads
  EXPECT_THAT(out.Of<msg::Rejoined>(3).at(0).awayActors, ElementsAre(2));
  // The other one's grace runs out; then the room is his alone.
  Advance(3000);
  EXPECT_THAT(out.Of<msg::PlayerLeft>(3), ElementsAre(msg::PlayerLeft{2}));
  ComeBack(4, guestToken);
  EXPECT_EQ(out.Of<msg::JoinRoomFailed>(4).at(0).code, ErrorCode::RoomNotFound);
  // Once every place has gone, so has the room.
  service->PeerDisconnected(3, true);
  Advance(3000);
  EXPECT_EQ(service->FindRoom("v1.5", "Night"), nullptr);
  EXPECT_EQ(service->PlayersInRooms(), 0u);
}

TEST_F(Rejoin, ALateJoinerSeesWhoIsAway) {
  service->PeerDisconnected(2, true);
  Connect(3, "10.0.0.3:4000", "Late");
  Send(3, msg::JoinRoom{"Night"});
  EXPECT_EQ(out.Of<msg::JoinedRoom>(3).at(0).localActor, 3);
  EXPECT_THAT(out.Of<msg::PlayerAway>(3), ElementsAre(msg::PlayerAway{2, true}));
}

}  // namespace
}  // namespace dm::net::test
