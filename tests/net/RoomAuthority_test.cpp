// What only a room's master client may order (removing players, closing or hiding the room)
// and how chat lines travel (plain text, at a bounded rate), checked at the room service
// itself: a client that skips its own checks gains nothing.

#include <gmock/gmock.h>

#include <map>

#include "HubFixture.h"
#include "ServiceOutbox.h"
#include "protocol/PlainText.h"
#include "protocol/WireCodec.h"
#include "server/RoomService.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;

using Outbox = ServiceOutbox;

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
      Connect(id);
      From(id, msg::Hello{"v1.5", nick});
      if (id == 1)
        From(id, msg::CreateRoom{"R", 6, true, true, {}, {}});
      else
        From(id, msg::JoinRoom{"R"});
      ++id;
    }
  }
  // Each peer on an address of its own unless told.
  void Connect(PeerId id, const std::string& host = {}) {
    service.PeerConnected(id, (host.empty() ? "10.0.0." + std::to_string(id) : host) + ":4000");
  }
  std::vector<std::string> Nicks() const {
    std::vector<std::string> nicks;
    for (const RoomPlayer& p : service.FindRoom("v1.5", "R")->Players()) nicks.push_back(p.nickName);
    return nicks;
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

TEST_F(RoomAuthority, NicknamesAreUniqueInARoomSoAKickByNameRemovesOnePlayer) {
  Room({"Host", "Dos", "Dos", "dos", "Dos (2)"});
  EXPECT_THAT(Nicks(), ElementsAre("Host", "Dos", "Dos (2)", "dos", "Dos (2) (2)"));
  // The newcomer learns his name as the room has it.
  EXPECT_EQ(out.Of<msg::JoinedRoom>(3)[0].players.back().nickName, "Dos (2)");
  // A rename to a name in use is suffixed too, and the renamed player is told.
  From(4, msg::SetNickName{"Host"});
  EXPECT_EQ(Nicks()[3], "Host (2)");
  ASSERT_FALSE(out.Of<msg::NickChanged>(4).empty());
  EXPECT_EQ(out.Of<msg::NickChanged>(4).back().nickName, "Host (2)");

  From(1, msg::Kick{"Dos"});
  EXPECT_EQ(out.Of<msg::Kicked>(2).size(), 1u);
  for (PeerId stays : {1, 3, 4, 5}) EXPECT_TRUE(out.Of<msg::Kicked>(stays).empty()) << stays;
  // Those who stay see him go, as when a player leaves.
  EXPECT_EQ(out.Of<msg::PlayerLeft>(3).size(), 1u);
}

TEST_F(RoomAuthority, AKickByNumberRemovesThatPlayerWhateverHisName) {
  Room({"Host", "Dos", "Tres"});
  From(3, msg::SetNickName{"Dos"});  // now "Dos (2)": a kick of player 3 still finds him
  From(1, msg::Kick{"", 3});
  EXPECT_EQ(out.Of<msg::Kicked>(3).size(), 1u);
  EXPECT_TRUE(out.Of<msg::Kicked>(2).empty());
  From(1, msg::Kick{"", 42});  // nobody: nothing happens
  EXPECT_EQ(Players(), 2u);
}

TEST_F(RoomAuthority, AKickedPlayerCannotComeBackUnderAnotherNameOrConnection) {
  Room({"Host", "Dos"});
  From(1, msg::Kick{"Dos"});
  struct Case {
    const char* what;
    PeerId peer;
    const char* host;
    const char* nick;
  };
  for (const Case& c : {Case{"the same connection", 2, nullptr, "Dos"},
                        Case{"a new connection from his address", 10, "10.0.0.2", "Otro"},
                        Case{"his name from another address", 11, "10.9.9.9", "Dos"}}) {
    SCOPED_TRACE(c.what);
    if (c.host) {
      Connect(c.peer, c.host);
      From(c.peer, msg::Hello{"v1.5", c.nick});
    }
    From(c.peer, msg::JoinRoom{"R"});
    ASSERT_EQ(out.Of<msg::JoinRoomFailed>(c.peer).size(), 1u);
    EXPECT_EQ(out.Of<msg::JoinRoomFailed>(c.peer)[0].code, ErrorCode::Barred);
  }
  // Anyone else still joins, and another room knows nothing of the bar.
  Connect(12);
  From(12, msg::Hello{"v1.5", "Cuatro"});
  From(12, msg::JoinRoom{"R"});
  EXPECT_EQ(Players(), 2u);
  From(2, msg::CreateRoom{"Other", 6, true, true, {}, {}});
  EXPECT_EQ(out.Of<msg::JoinedRoom>(2).size(), 2u);
}

TEST_F(RoomAuthority, TheMasterListsTheBarsByNameAndLiftsThem) {
  Room({"Host", "Dos", "Tres"});
  From(1, msg::Kick{"Dos"});
  From(3, msg::ListBars{});
  From(3, msg::LiftBar{1});
  EXPECT_TRUE(out.Of<msg::BarList>(3).empty()) << "only the master sees them";
  From(1, msg::ListBars{});
  ASSERT_EQ(out.Of<msg::BarList>(1).size(), 1u);
  EXPECT_EQ(out.Of<msg::BarList>(1)[0].bars, (std::vector<msg::BarEntry>{{1, "Dos"}}));
  From(2, msg::JoinRoom{"R"});
  EXPECT_EQ(Players(), 2u);
  From(1, msg::LiftBar{1});
  From(2, msg::JoinRoom{"R"});
  EXPECT_EQ(Players(), 3u);
}

TEST_F(RoomAuthority, AMasterWhoRemovesHimselfIsNotBarred) {
  Room({"Host", "Dos"});
  From(1, msg::Kick{"Host"});
  From(1, msg::JoinRoom{"R"});
  EXPECT_EQ(Players(), 2u);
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
  From(1, msg::Rpc{NetClient::SceneViewId(1), "Taunt", RpcTarget::All, {std::string("a\nb")}});
  EXPECT_EQ(std::get<std::string>(out.Of<msg::RpcCall>(2).back().args[0]), "a\nb");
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

namespace dm::net::test {
namespace {

// Player 1 is the master; view ids are those of each player's range.
int32_t ViewOf(int32_t actor, int32_t serial = 1) { return actor * kViewIdsPerActor + serial; }

TEST_F(RoomAuthority, APlayerMakesOnlyHisAvatarAndWhatItLeavesBehind) {
  Room({"Host", "Dos", "Tres"});
  struct Case {
    PeerId from;
    const char* templateName;
    bool roomObject;
    bool made;
  };
  int32_t serial = 1;
  for (const Case& c : {Case{2, "Player", false, true}, Case{2, "Saw Pogrel", false, true},
                        Case{2, "PogrelZombie", false, false}, Case{2, "PogrelZombie", true, false},
                        Case{2, "AhiyutNPC", false, false}, Case{2, "PlayerEnemy", false, false},
                        Case{1, "PogrelZombie", true, true}, Case{1, "deadzombie", false, true},
                        Case{1, "PlayerEnemy", false, true}}) {
    SCOPED_TRACE(std::string(c.templateName) + " from player " + std::to_string(c.from));
    const int32_t view = ViewOf(static_cast<int32_t>(c.from), serial++);
    const size_t refusedBefore = out.Of<msg::InstantiateRefused>(c.from).size();
    From(c.from, msg::Instantiate{view, c.templateName, {}, {}, c.roomObject});
    EXPECT_EQ(service.FindRoom("v1.5", "R")->HasObject(view), c.made);
    const auto refused = out.Of<msg::InstantiateRefused>(c.from);
    EXPECT_EQ(refused.size(), refusedBefore + (c.made ? 0 : 1));
    if (!c.made) {
      EXPECT_EQ(refused.back().code, ErrorCode::NotAllowed);
    }
    // What the master may not see made, nobody else sees either.
    const auto seen = out.Of<msg::Instantiated>(3);
    EXPECT_EQ(!seen.empty() && seen.back().viewId == view, c.made);
  }
}

TEST_F(RoomAuthority, CallsOnAnotherPlayersObjectsAreRefusedButOpenCallsGo) {
  Room({"Host", "Dos", "Tres"});
  From(2, msg::Instantiate{ViewOf(2), "Player", {}, {}, false});
  // The buffered "Name" of someone else's avatar would rename his tag for everyone, late
  // joiners too.
  From(3, msg::Rpc{ViewOf(2), "Name", RpcTarget::AllBuffered, {std::string("Impostor")}});
  From(3, msg::Rpc{NetClient::SceneViewId(4), "SyncAmountZombies", RpcTarget::AllBuffered, {0}});
  EXPECT_TRUE(out.Of<msg::RpcCall>(1).empty());
  EXPECT_EQ(service.FindRoom("v1.5", "R")->BufferedCallCount(), 0u);
  // The owner's own call goes, and so do the calls any player makes on any object.
  From(2, msg::Rpc{ViewOf(2), "Name", RpcTarget::AllBuffered, {std::string("Dos")}});
  From(3, msg::Rpc{ViewOf(2), "AddDamage", RpcTarget::All, {34}});
  From(3, msg::Rpc{NetClient::SceneViewId(7), "GetABanana", RpcTarget::All, {}});
  From(1, msg::Rpc{NetClient::SceneViewId(4), "SyncAmountZombies", RpcTarget::AllBuffered, {3}});
  std::vector<std::string> methods;
  for (const auto& call : out.Of<msg::RpcCall>(2)) methods.push_back(call.method);
  EXPECT_THAT(methods, ElementsAre("AddDamage", "GetABanana", "SyncAmountZombies"));
  EXPECT_EQ(out.Of<msg::RpcCall>(1).size(), 3u);
  EXPECT_EQ(service.FindRoom("v1.5", "R")->BufferedCallCount(), 2u);
}

TEST_F(RoomAuthority, AFloodOfRefusedMessagesLogsALineAndACountPerPeer) {
  std::vector<std::string> notices;
  RoomServiceOptions o = Options();
  o.notice = [&](const std::string& line) { notices.push_back(line); };
  RoomService quiet(out, o, [this](const std::string& l) { log.push_back(l); });
  quiet.PeerConnected(1, "10.0.0.1:4000");
  quiet.PacketReceived(1, Encode(msg::ClientMessage(msg::Hello{"v1.5", "Rogue"})));
  auto refusals = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("while not in a room") != std::string::npos; });
  };
  for (int i = 0; i < 1000; ++i) quiet.PacketReceived(1, Encode(msg::ClientMessage(msg::Destroy{5})));
  EXPECT_EQ(refusals(), 1);
  now += 10.5;
  quiet.PacketReceived(1, Encode(msg::ClientMessage(msg::Destroy{5})));
  EXPECT_EQ(refusals(), 2);
  EXPECT_THAT(log.back(), ::testing::HasSubstr("and 999 more refused"));
  // The summary goes to the notice sink, which a quiet log still shows.
  quiet.FlushLobbyUpdates();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_THAT(notices[0], ::testing::HasSubstr("1001 messages refused from 1 peers"));
}

}  // namespace
}  // namespace dm::net::test
