// The client's side of a dropped link, over a scripted transport: which ends of a connection
// it tries to come back from, its pauses, the end of its window, and a player who gives up.

#include <gmock/gmock.h>

#include <deque>

#include "Recorder.h"
#include "engine/net/NetClient.h"
#include "protocol/WireCodec.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;

// Connects when asked (or not, when `reachable` is off) and hands over what the test queued.
class ScriptedTransport : public Transport {
 public:
  std::deque<TransportEvent> feed;
  std::vector<msg::ClientMessage> sent;
  int connects = 0;
  bool reachable = true;

  // Returns true even when the server is out of reach; as with a real link, the failure comes
  // later as an event from Poll.
  bool Connect() override {
    ++connects;
    feed.push_back(reachable ? TransportEvent{TransportEvent::Kind::Connected, {}, {}}
                             : TransportEvent{TransportEvent::Kind::Disconnected, {}, "Cannot reach the server"});
    return true;
  }
  void Disconnect() override {}
  bool Send(std::span<const uint8_t> bytes, bool) override {
    // Messages are kept decoded so that a test can read the token a Rejoin carried; bytes that do
    // not decode are not recorded.
    if (auto m = DecodeClientMessage(bytes)) sent.push_back(*m);
    return true;
  }
  std::vector<TransportEvent> Poll() override {
    // The queue is copied and emptied before the client handles anything, so an event queued
    // during that handling waits for the next Poll.
    std::vector<TransportEvent> out(feed.begin(), feed.end());
    feed.clear();
    return out;
  }
  // The message is encoded so that it passes through the client's own decoding.
  void Receive(const msg::ServerMessage& m) { feed.push_back({TransportEvent::Kind::Packet, Encode(m), {}}); }
  int Rejoins() const {
    int n = 0;
    for (const auto& m : sent) n += std::holds_alternative<msg::Rejoin>(m) ? 1 : 0;
    return n;
  }
};

class Reconnect : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<ScriptedTransport>();
    // The client owns the transport; this pointer only lets the test script it, and is replaced
    // whenever SetUp installs a new one.
    transport = owned.get();
    net.UseTransport(std::move(owned));
    net.SetListener(&rec);
    net.SetRejoinWindow(10.0);
    net.SetAutoJoinLobby(false);
    net.ConnectUsingSettings("v1.5");
    // Delivers the Connected event, so that the Welcome follows it in a later frame.
    Frame();
    transport->Receive(msg::Welcome{{}, "token-1", "start-1"});
    Frame();
    net.JoinRoom("Night");
    transport->Receive(msg::JoinedRoom{false, "Night", 2, 1, 6, true, true, {}, {}, {{1, "Host"}, {2, "Guest"}}});
    Frame();
    ASSERT_TRUE(net.InRoom());
    // Forgets the events of getting in, so each test sees only what happens after the drop.
    rec.Take();
  }
  // Time is only a number handed to Service, so a window of 10 s passes without any sleeping.
  void Frame(double seconds = 0.05) { net.Service(now += seconds); }
  void Drop(uint32_t code) {
    transport->feed.push_back({TransportEvent::Kind::Disconnected, {}, "gone", code});
    Frame();
  }

  NetClient net;
  Recorder rec;
  ScriptedTransport* transport = nullptr;
  double now = 0.0;
};

TEST_F(Reconnect, OnlyALostLinkOrAServerGoingDownIsWorthComingBackFrom) {
  struct Case {
    DropReason reason;
    bool reconnects;
  };
  for (Case c : {Case{DropReason::None, true}, Case{DropReason::ServerShutdown, true}, Case{DropReason::Banned, false},
                 Case{DropReason::ProtocolError, false}, Case{DropReason::VersionMismatch, false}}) {
    SCOPED_TRACE(DropReasonText(c.reason));
    // Every case needs a client that is in the room again, with a new transport and an empty
    // record; otherwise a Disconnected from one case would count in the next.
    SetUp();
    Drop(static_cast<uint32_t>(c.reason));
    EXPECT_EQ(net.Reconnecting(), c.reconnects);
    // While the client is trying to come back the game hears no Disconnected; when it will not
    // try, that event comes at once.
    EXPECT_EQ(rec.Only("Disconnected").empty(), c.reconnects);
  }
}

TEST_F(Reconnect, ItAsksWithTheOldTokenAfterGrowingPausesUntilItsWindowEnds) {
  Drop(0);
  ASSERT_TRUE(net.Reconnecting());
  EXPECT_THAT(rec.Take(), ElementsAre("Reconnecting"));
  EXPECT_EQ(net.PlayerList().size(), 2u);  // the room stays as it was meanwhile
  // The server is not there: attempts at once, then 0.5, 1, 2, 4, 4... s apart.
  transport->reachable = false;
  std::vector<double> attempts;
  while (net.Reconnecting()) {
    int before = transport->connects;
    Frame(0.05);
    if (transport->connects != before) attempts.push_back(now);
  }
  // With the pauses above, attempts fall at about 0, 0.5, 1.5, 3.5 and 7.5 s; the next, at 11.5 s,
  // would lie beyond the 10 s window.
  ASSERT_GE(attempts.size(), 5u);
  // Frames are 0.05 s long and a failure is seen only in the frame after its attempt, so a gap may
  // be up to about two frames longer than the pause.
  EXPECT_NEAR(attempts[1] - attempts[0], 0.5, 0.11);
  EXPECT_NEAR(attempts[2] - attempts[1], 1.0, 0.11);
  EXPECT_NEAR(attempts[4] - attempts[3], 4.0, 0.11);
  EXPECT_EQ(net.LastRejoinEnd(), NetClient::RejoinEnd::Expired);
  EXPECT_EQ(net.State(), ConnectionState::Disconnected);
  EXPECT_THAT(rec.Only("Disconnected"), ElementsAre("Disconnected Could not get back into the room within 10 s"));
  // The room was kept during the attempts and is emptied only now that they have ended.
  EXPECT_FALSE(net.FindPlayer(1));
}

TEST_F(Reconnect, AServerThatIsNotReadyYetIsAskedAgainAndTheNewTokenCountsOnceBack) {
  Drop(0);
  Frame();  // connects
  transport->Receive(msg::Welcome{{}, "token-2", "start-1"});
  Frame();
  ASSERT_EQ(transport->Rejoins(), 1);
  // The new connection already has token-2, but the place still belongs to the dropped one, so its
  // token must be shown.
  EXPECT_EQ(std::get<msg::Rejoin>(transport->sent.back()).token, "token-1");
  // NotReady is a refusal that does not end the attempt: the client stays in Reconnecting and asks
  // again after a pause.
  transport->Receive(msg::JoinRoomFailed{ErrorCode::NotReady, "Your earlier connection is not closed yet"});
  Frame();
  EXPECT_TRUE(net.Reconnecting());
  // Twenty frames of 0.05 s make 1 s, enough for one more request but not for a third.
  for (int i = 0; i < 20; ++i) Frame();  // the pause
  ASSERT_EQ(transport->Rejoins(), 2);
  transport->Receive(msg::JoinedRoom{false, "Night", 2, 1, 6, true, true, {}, {}, {{1, "Host"}, {2, "Guest"}}});
  transport->Receive(msg::Rejoined{{}, {}});
  Frame();
  EXPECT_TRUE(net.InRoom());
  EXPECT_THAT(rec.Only("Reconnected"), ElementsAre("Reconnected"));
  // Should the link drop again, the place is this connection's.
  Drop(0);
  Frame();
  transport->Receive(msg::Welcome{{}, "token-3", "start-1"});
  Frame();
  // Getting back in made token-2 the proof of the place; token-1 is no longer used.
  EXPECT_EQ(std::get<msg::Rejoin>(transport->sent.back()).token, "token-2");
}

TEST_F(Reconnect, APlayerWhoLeavesMeanwhileGivesTheRoomUp) {
  Drop(0);
  ASSERT_TRUE(net.LeaveRoom());
  Frame();
  EXPECT_EQ(net.State(), ConnectionState::Disconnected);
  EXPECT_THAT(rec.Only("LeftRoom"), ElementsAre("LeftRoom"));
  EXPECT_EQ(net.LastRejoinEnd(), NetClient::RejoinEnd::None);  // nothing to tell the lobby
  const int connects = transport->connects;
  // A hundred frames make 5 s, in which a client still trying would have made several attempts.
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(transport->connects, connects);  // and tries no more
}

}  // namespace
}  // namespace dm::net::test
