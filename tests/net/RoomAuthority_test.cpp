// What only a room's master client may order (removing players, closing or hiding the room)
// and how chat lines travel (plain text, at a bounded rate), checked at the room service
// itself: a client that skips its own checks gains nothing.

#include <gmock/gmock.h>

#include <map>

#include "HubFixture.h"
#include "protocol/PlainText.h"
#include "protocol/WireCodec.h"
#include "server/RoomService.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;

// Keeps every packet the service sends, decoded, per peer.
class Outbox : public ServiceOutput {
 public:
  std::map<PeerId, std::vector<msg::ServerMessage>> sent;
  void Send(std::span<const PeerId> peers, std::span<const uint8_t> packet, bool) override {
    auto m = DecodeServerMessage(packet);
    ASSERT_TRUE(m.has_value());
    for (PeerId p : peers) sent[p].push_back(*m);
  }
  void Drop(PeerId, DropReason) override {}
  template <class M>
  std::vector<M> Of(PeerId peer) const {
    std::vector<M> out;
    if (auto it = sent.find(peer); it != sent.end())
      for (const auto& m : it->second)
        if (const M* x = std::get_if<M>(&m)) out.push_back(*x);
    return out;
  }
};

class RoomAuthority : public ::testing::Test {
 protected:
  RoomAuthority() : service(out, Options(), [this](const std::string& l) { log.push_back(l); }) {}

  RoomServiceOptions Options() {
    RoomServiceOptions o;
    o.clock = [this] { return now; };
    return o;
  }
  void From(PeerId peer, msg::ClientMessage m) { service.PacketReceived(peer, Encode(m)); }
  // Peers 1.. in one room "R", peer 1 its creator and master, each with its nickname.
  void Room(std::initializer_list<const char*> nicks) {
    PeerId id = 1;
    for (const char* nick : nicks) {
      service.PeerConnected(id);
      From(id, msg::Hello{"v1.5", nick});
      if (id == 1)
        From(id, msg::CreateRoom{"R", 6, true, true, {}, {}});
      else
        From(id, msg::JoinRoom{"R"});
      ++id;
    }
  }
  size_t Players() const {
    const auto* room = service.FindRoom("v1.5", "R");
    return room ? room->Players().size() : 0;
  }
  msg::Rpc Line(const std::string& text) {
    return msg::Rpc{NetClient::SceneViewId(1), "SendMessage", RpcTarget::All, {text, std::string()}};
  }

  double now = 100.0;
  Outbox out;
  std::vector<std::string> log;
  RoomService service;
};

TEST_F(RoomAuthority, TheMasterRemovesEveryPlayerOfThatExactNickname) {
  Room({"Host", "Dos", "Dos", "dos", "Dos2"});
  From(1, msg::Kick{"Dos"});
  EXPECT_EQ(Players(), 3u);
  EXPECT_EQ(out.Of<msg::Kicked>(2).size(), 1u);
  EXPECT_EQ(out.Of<msg::Kicked>(3).size(), 1u);
  for (PeerId stays : {1, 4, 5}) EXPECT_TRUE(out.Of<msg::Kicked>(stays).empty()) << stays;
  // Those who stay see the two go, as when a player leaves.
  EXPECT_EQ(out.Of<msg::PlayerLeft>(4).size(), 2u);
}

TEST_F(RoomAuthority, OrdersFromAnyoneButTheMasterAreRefused) {
  Room({"Host", "Dos"});
  From(2, msg::Kick{"Host"});
  From(2, msg::SetRoomFlags{false, false});
  EXPECT_EQ(Players(), 2u);
  EXPECT_TRUE(out.Of<msg::Kicked>(1).empty());
  const auto* room = service.FindRoom("v1.5", "R");
  EXPECT_TRUE(room->IsOpen());
  EXPECT_TRUE(room->IsVisible());
  EXPECT_TRUE(out.Of<msg::RoomFlags>(1).empty());
  // The master's own orders go through.
  From(1, msg::SetRoomFlags{false, false});
  EXPECT_FALSE(room->IsOpen());
  EXPECT_EQ(out.Of<msg::RoomFlags>(2).size(), 1u);
}

TEST_F(RoomAuthority, TheMasterMayRemoveHimselfAndTheRoleMovesOn) {
  Room({"Host", "Dos"});
  From(1, msg::Kick{"Host"});
  EXPECT_EQ(out.Of<msg::Kicked>(1).size(), 1u);
  ASSERT_EQ(out.Of<msg::MasterChanged>(2).size(), 1u);
  EXPECT_EQ(out.Of<msg::MasterChanged>(2)[0].actorNumber, 2);
  // Alone, he may empty the room: it closes.
  From(2, msg::Kick{"Dos"});
  EXPECT_EQ(service.FindRoom("v1.5", "R"), nullptr);
}

TEST_F(RoomAuthority, ChatLinesArriveAsPlainTextOfBoundedLength) {
  Room({"Host", "Dos"});
  From(2, Line("uno\ndos\x1b[2J\u202Etres\xff"));
  From(2, Line(std::string(300, 'a')));
  const auto calls = out.Of<msg::RpcCall>(1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "unodos[2Jtres");
  EXPECT_EQ(CharCount(std::get<std::string>(calls[1].args[0])), kMaxChatChars);
  // Other calls carry their text untouched.
  From(2, msg::Rpc{NetClient::SceneViewId(1), "Name", RpcTarget::All, {std::string("a\nb")}});
  EXPECT_EQ(std::get<std::string>(out.Of<msg::RpcCall>(1).back().args[0]), "a\nb");
}

TEST_F(RoomAuthority, EachPlayerSendsABurstOfLinesThenOneASecond) {
  Room({"Host", "Dos"});
  for (int i = 0; i < 8; ++i) From(2, Line("spam " + std::to_string(i)));
  EXPECT_EQ(out.Of<msg::RpcCall>(1).size(), 5u);
  From(1, Line("the host is not held back by him"));
  EXPECT_EQ(out.Of<msg::RpcCall>(2).size(), 1u);
  now += 0.5;
  From(2, Line("too soon"));
  now += 0.5;
  From(2, Line("a second later"));
  const auto calls = out.Of<msg::RpcCall>(1);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(std::get<std::string>(calls.back().args[0]), "a second later");
}

// The whole way round over the hub: the kicked client is told, leaves, and is back in the lobby.
TEST_F(HubTest, AKickedClientLeavesTheRoomAndTheOthersSeeHimGo) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  guest.rec.Take();
  host.rec.Take();
  EXPECT_FALSE(guest.net.KickPlayer("Host")) << "only the master client may";
  EXPECT_TRUE(host.net.KickPlayer("Guest"));
  Settle();
  EXPECT_THAT(guest.rec.Only("LeftRoom"), ElementsAre("LeftRoom"));
  EXPECT_FALSE(guest.net.InRoom());
  EXPECT_TRUE(guest.net.InLobby());
  EXPECT_EQ(host.net.PlayerList().size(), 1u);
  EXPECT_EQ(host.rec.Only("PlayerLeft").size(), 1u);
}

}  // namespace
}  // namespace dm::net::test
