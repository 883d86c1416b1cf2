// A room over the in-process hub: late joiners, the held queue, the master hand-over,
// destroys, a leaving player's objects, the stamped sender of a call, and state streams.

#include <gmock/gmock.h>

#include "HubFixture.h"
#include "protocol/WireCodec.h"

namespace dm::net::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Runs several real clients against one in-process hub and compares the event log each client
// records with the exact lines expected, so order matters as much as content. A test usually opens
// a room with Creator, adds players with Joiner, issues calls on their clients, lets Settle carry
// them through the hub, and then reads the log with Take or Only. Take also empties the log, which
// is why many tests call it just before the step they check. Actor numbers follow the order of
// joining: the creator is 1, the next player 2. RawPeer stands beside these clients and writes
// packets itself, for input that has to reach the hub unfiltered.
std::string Id(int32_t viewId) { return std::to_string(viewId); }

// Replay keeps one sequence across all objects and senders: it is neither grouped by object nor
// reduced to the latest value. Both SyncAmountZombies calls therefore arrive, 7 before 6, with the
// second player's avatar and name between them, and a handler that simply stores the value ends on
// 6.
TEST_F(HubTest, LateJoinerReceivesExistingObjectsAndEveryBufferedCallInSendingOrder) {
  HubClient& host = Creator("Host");
  int32_t avatar = host.net.Instantiate("Player", {1, 2, 3}, {});
  host.net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Host")});
  int32_t npc = host.net.InstantiateRoomObject("AhiyutNPC", {5, 0, 5}, {});
  int32_t spawner = NetClient::SceneViewId(0);
  host.net.Rpc(spawner, "SyncAmountZombies", RpcTarget::AllBuffered, {7});
  host.net.Rpc(avatar, "Jump", RpcTarget::All);  // not buffered: a late joiner never sees it
  host.net.Rpc(avatar, "Attack", RpcTarget::AllBuffered);
  HubClient& second = Joiner("Second");
  int32_t secondAvatar = second.net.Instantiate("Player", {}, {});
  second.net.Rpc(secondAvatar, "Name", RpcTarget::AllBuffered, {std::string("Second")});
  host.net.Rpc(spawner, "SyncAmountZombies", RpcTarget::AllBuffered, {6});
  // The room must have taken in all the calls above before the third player joins, or some could
  // reach him live instead of by replay.
  Settle();

  HubClient& late = Joiner("Late");
  // A room object is announced with owner 0, while OwnerOf below resolves it to whoever is master
  // at the moment, here actor 1.
  EXPECT_THAT(late.rec.Take(),
              ElementsAre("JoinedRoom",
                          "Instantiate " + Id(avatar) + " Player owner 1",
                          "Rpc " + Id(avatar) + " Name [\"Host\"] from 1 Host",
                          "Instantiate " + Id(npc) + " AhiyutNPC owner 0",
                          "Rpc " + Id(spawner) + " SyncAmountZombies [7] from 1 Host",
                          "Rpc " + Id(avatar) + " Attack [] from 1 Host",
                          "Instantiate " + Id(secondAvatar) + " Player owner 2",
                          "Rpc " + Id(secondAvatar) + " Name [\"Second\"] from 2 Second",
                          "Rpc " + Id(spawner) + " SyncAmountZombies [6] from 1 Host"));
  EXPECT_EQ(late.net.OwnerOf(avatar), 1);
  EXPECT_EQ(late.net.OwnerOf(npc), 1);  // room object: the master's
  EXPECT_EQ(late.net.PlayerList().size(), 3u);
  EXPECT_THAT(host.rec.Only("PlayerEntered"), ElementsAre("PlayerEntered 2 Second", "PlayerEntered 3 Late"));
}

// The held queue has to keep replayed and live events in one order. The avatar and its name come
// from the replay; the jump, the zombie, the state and the host's departure happen while the guest
// is holding.
TEST_F(HubTest, HeldQueueDispatchesNothingUntilResumedThenEverythingInOrder) {
  HubClient& host = Creator("Host");
  int32_t avatar = host.net.Instantiate("Player", {}, {});
  host.net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Host")});

  // The guest holds its queue from inside OnJoinedRoom, as the lobby does before the map loads.
  HubClient& guest = Connect("Guest");
  // The hook has to be in place before JoinRoom, so the guest starts with Connect, which leaves
  // the joining to the test. Holding from inside the JoinedRoom event stops the replay that
  // follows it from being dispatched.
  guest.rec.onEvent = [&](const std::string& e) {
    if (e == "JoinedRoom") guest.net.SetMessageQueueRunning(false);
  };
  guest.net.JoinRoom("Room");
  Settle();
  host.net.Rpc(avatar, "Jump", RpcTarget::All);
  int32_t zombie = host.net.InstantiateRoomObject("Zombie", {}, {});
  host.net.SendState(avatar, {1.5f, 2});
  for (int i = 0; i < 10; ++i) Frame();  // several frames pass while the map loads
  // The master leaves while the guest still holds, so even the hand-over has to wait in the queue:
  // the guest is not yet master when checked below.
  host.net.LeaveRoom();
  Settle();

  EXPECT_THAT(guest.rec.Take(), ElementsAre("JoinedRoom"));
  EXPECT_GT(guest.net.QueuedEventCount(), 0u);
  EXPECT_EQ(guest.net.OwnerOf(avatar), 0);  // nothing applied yet either
  EXPECT_FALSE(guest.net.IsMasterClient());

  guest.rec.onEvent = nullptr;
  guest.net.SetMessageQueueRunning(true);  // dispatches at once, before returning
  // For a departure the order is the player's objects, then the player, then the new master. The
  // zombie has no Destroy line because room objects outlive their creator; with the guest now
  // master, it counts as his.
  EXPECT_THAT(guest.rec.Take(),
              ElementsAre("Instantiate " + Id(avatar) + " Player owner 1",
                          "Rpc " + Id(avatar) + " Name [\"Host\"] from 1 Host",
                          "Rpc " + Id(avatar) + " Jump [] from 1 Host",
                          "Instantiate " + Id(zombie) + " Zombie owner 0",
                          "State " + Id(avatar) + " [1.5f,2]",
                          "Destroy " + Id(avatar),
                          "PlayerLeft 1 Host",
                          "MasterSwitched 2 Guest"));
  EXPECT_TRUE(guest.net.IsMasterClient());
  EXPECT_TRUE(guest.net.IsMine(zombie));
}

// Covers both sides of the hand-over: what a player who is not master is refused beforehand, and
// what passes to the new master without any event for the objects themselves.
TEST_F(HubTest, MasterLeavingHandsOverToTheNextPlayerWithItsRoomObjects) {
  HubClient& host = Creator("Host");
  HubClient& b = Joiner("B");
  HubClient& c = Joiner("C");
  int32_t hostAvatar = host.net.Instantiate("Player", {}, {});
  int32_t npc = host.net.InstantiateRoomObject("DuzedNPC", {}, {});
  int32_t sceneObject = NetClient::SceneViewId(3);
  Settle();
  EXPECT_FALSE(c.net.Destroy(npc));      // not the master's: refused
  // A refused creation returns view id 0 instead of the id of a new object.
  EXPECT_EQ(c.net.InstantiateRoomObject("Zombie", {}, {}), 0);
  b.rec.Take();
  c.rec.Take();

  host.net.LeaveRoom();
  Settle();
  // The new master and the bystander must record the same sequence and agree on the owner. Of the
  // remaining actors 2 and 3, the role goes to 2, and OwnerOf then answers 2 for the spawned
  // object and for the scene object alike.
  for (HubClient* client : {&b, &c}) {
    EXPECT_THAT(client->rec.Take(), ElementsAre("Destroy " + Id(hostAvatar), "PlayerLeft 1 Host",
                                                "MasterSwitched 2 B"));
    EXPECT_EQ(client->net.MasterClient()->actorNumber, 2);
    EXPECT_EQ(client->net.OwnerOf(npc), 2);
    EXPECT_EQ(client->net.OwnerOf(sceneObject), 2);
  }
  EXPECT_TRUE(b.net.IsMasterClient());
  EXPECT_TRUE(b.net.IsMine(npc));
  EXPECT_TRUE(b.net.IsMine(sceneObject));
  EXPECT_FALSE(c.net.IsMine(npc));

  // The new master drives the room objects: its stream and destroy reach the others.
  EXPECT_TRUE(b.net.SendState(npc, {3}));
  // The state has to reach C before the object is destroyed, or the exact sequence expected below
  // would not hold.
  Settle();
  EXPECT_TRUE(b.net.Destroy(npc));
  Settle();
  EXPECT_THAT(c.rec.Take(), ElementsAre("State " + Id(npc) + " [3]", "Destroy " + Id(npc)));
}

// The calls on the destroyed object are sent on either side of one on the kept object, so the
// clean-up has to pick them out by view id and leave Bend in place.
TEST_F(HubTest, DestroyRemovesTheObjectsBufferedCallsForLateJoiners) {
  HubClient& host = Creator("Host");
  int32_t kept = host.net.Instantiate("Player", {}, {});
  int32_t gone = host.net.Instantiate("Saw Pogrel", {}, {});
  int32_t scenePogrel = NetClient::SceneViewId(1);
  host.net.Rpc(gone, "Attacked", RpcTarget::AllBuffered);
  host.net.Rpc(kept, "Bend", RpcTarget::AllBuffered);
  host.net.Rpc(scenePogrel, "DestroyEnemy", RpcTarget::AllBuffered);
  host.net.Rpc(gone, "PlaySound", RpcTarget::AllBuffered);
  EXPECT_TRUE(host.net.Destroy(gone));
  // Forgetting a spawned object is enough to hide it from late joiners, but a scene object comes
  // with the map. The room therefore replays this Destroy, while the buffered DestroyEnemy call on
  // the same object is gone.
  EXPECT_TRUE(host.net.Destroy(scenePogrel));
  EXPECT_THAT(host.rec.Take(), Contains("Destroy " + Id(gone)));  // locally at once
  Settle();

  HubClient& late = Joiner("Late");
  // The scene's pogrel is gone too: the late joiner's copy from the map must go.
  EXPECT_THAT(late.rec.Take(), ElementsAre("JoinedRoom", "Instantiate " + Id(kept) + " Player owner 1",
                                           "Rpc " + Id(kept) + " Bend [] from 1 Host",
                                           "Destroy " + Id(scenePogrel)));
}

// One way of leaving a room; the other players must see the same events for each.
struct LeaveCase {
  // Also becomes the test name's suffix, so it must be unique and free of spaces, as GoogleTest
  // requires.
  const char* label;
  bool abrupt;  // the connection drops instead of a LeaveRoom
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LeaveCase; without it a failure would print the struct as raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.label; }

class LeavingPlayerTest : public HubTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingPlayerTest, ObjectsOfALeavingPlayerDisappearForEveryone) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  int32_t avatar = guest.net.Instantiate("Player", {}, {});
  int32_t corpse = guest.net.Instantiate("Knife Pogrel", {}, {});
  guest.net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Guest")});
  // A room object of the player who stays, there to show that the clean-up takes only what the
  // leaver owned.
  int32_t npc = host.net.InstantiateRoomObject("MattewNPC", {}, {});
  Settle();
  host.rec.Take();

  if (GetParam().abrupt) {
    guest.net.UseTransport(nullptr);  // the link goes without a word
  } else {
    guest.net.LeaveRoom();
  }
  Settle();
  // Objects go in the order they were made, and before the PlayerLeft that explains them.
  EXPECT_THAT(host.rec.Take(), ElementsAre("Destroy " + Id(avatar), "Destroy " + Id(corpse),
                                           "PlayerLeft 2 Guest"));
  HubClient& late = Joiner("Late");
  EXPECT_THAT(late.rec.Take(), ElementsAre("JoinedRoom", "Instantiate " + Id(npc) + " MattewNPC owner 0"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingPlayerTest,
                         ::testing::Values(LeaveCase{"Leave", false}, LeaveCase{"ConnectionLost", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(HubTest, CallToAllRunsOnTheSenderAtOnceAndOnOthersWithTheStampedSender) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  // The rename has to settle first, since the host's copy of the call below is expected to carry
  // the new name.
  guest.net.SetNickName("Renamed");
  Settle();
  guest.rec.Take();
  host.rec.Take();
  int32_t chat = NetClient::SceneViewId(0);

  EXPECT_TRUE(guest.net.Rpc(chat, "SendMessage", RpcTarget::All, {std::string("hi"), std::string("")}));
  // Before any frame: the sender's own handler has already run.
  EXPECT_THAT(guest.rec.Take(), ElementsAre("Rpc " + Id(chat) + " SendMessage [\"hi\",\"\"] from 2 Renamed"));
  // The host has nothing yet, which shows that the sender's own run did not wait for a round trip.
  EXPECT_THAT(host.rec.Take(), IsEmpty());
  Settle();
  EXPECT_THAT(host.rec.Take(), ElementsAre("Rpc " + Id(chat) + " SendMessage [\"hi\",\"\"] from 2 Renamed"));
  EXPECT_THAT(guest.rec.Take(), IsEmpty());  // not twice
}

// A client that speaks the wire format directly, to try what the NetClient never would.
class RawPeer {
 public:
  // Connects at once but introduces nobody: a test must send its own Hello before JoinRoom.
  explicit RawPeer(InProcessHub& hub) : transport_(hub.CreateTransport()) { transport_->Connect(); }
  void Send(const msg::ClientMessage& m) { transport_->Send(Encode(m), true); }
  // Skips Encode, so a test can send a packet that no message value would produce.
  void SendBytes(std::vector<uint8_t> bytes) { transport_->Send(bytes, true); }
  // Drains what the transport has waiting and returns the packets that decode; the rest are passed
  // over silently.
  std::vector<msg::ServerMessage> Received() {
    std::vector<msg::ServerMessage> out;
    for (auto& e : transport_->Poll()) {
      if (e.kind == TransportEvent::Kind::Disconnected) dropped = true;
      if (e.kind != TransportEvent::Kind::Packet) continue;
      if (auto m = DecodeServerMessage(e.data)) out.push_back(std::move(*m));
    }
    return out;
  }
  // Changes only while Received polls the transport, and is not reset afterwards.
  bool dropped = false;

 private:
  std::unique_ptr<Transport> transport_;
};

TEST_F(HubTest, NothingAClientClaimsAboutItselfIsTrusted) {
  HubClient& host = Creator("Host");
  int32_t avatar = host.net.Instantiate("Player", {}, {});
  int32_t npc = host.net.InstantiateRoomObject("RodafadNPC", {}, {});
  Settle();
  host.rec.Take();

  RawPeer rogue(hub);
  rogue.Send(msg::Hello{"v1.5", "Rogue"});
  rogue.Send(msg::JoinRoom{"Room"});
  Settle();
  // Someone else's view range, someone else's objects, a room object without being master.
  rogue.Send(msg::Instantiate{1 * kViewIdsPerActor + 77, "Player", {}, {}, false});
  // This view id lies in the rogue's own range, as he is actor 2; what is refused is the room
  // object flag from a player who is not master.
  rogue.Send(msg::Instantiate{2 * kViewIdsPerActor + 1, "Zombie", {}, {}, true});
  rogue.Send(msg::Destroy{avatar});
  rogue.Send(msg::Destroy{npc});
  rogue.Send(msg::State{avatar, {9.0f}});
  rogue.Send(msg::Rpc{avatar, "AddDamage", RpcTarget::All, {34}});
  Settle();
  // Only the damage call gets through, because any player may make that call on any object. The
  // two creations, the two destroys and the state leave no trace at the host.
  EXPECT_THAT(host.rec.Take(), ElementsAre("PlayerEntered 2 Rogue", "Rpc " + Id(avatar) + " AddDamage [34] from 2 Rogue"));
  EXPECT_FALSE(rogue.dropped);
  EXPECT_EQ(host.net.OwnerOf(avatar), 1);
}

// Two players may ask for one nickname; the room suffixes the second, and his name tag's call
// carries the suffixed name whatever text his client put in it, late joiners' copies too.
TEST_F(HubTest, ANameTagCarriesTheNameTheRoomKnowsItsPlayerBy) {
  HubClient& host = Creator("Dos");
  HubClient& guest = Joiner("Dos");
  Settle();
  EXPECT_EQ(guest.net.LocalPlayer().nickName, "Dos (2)");
  EXPECT_EQ(guest.net.NickName(), "Dos") << "the name he asked for stays his for the next room";
  const int32_t avatar = guest.net.Instantiate("Player", {}, {});
  ASSERT_TRUE(guest.net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Dos")}));
  Settle();
  // The name appears twice: in brackets as the call's argument, and after the actor number as the
  // stamped sender.
  const std::string tag = "Rpc " + Id(avatar) + " Name [\"Dos (2)\"] from 2 Dos (2)";
  EXPECT_THAT(host.rec.Only("Rpc"), ElementsAre(tag));
  HubClient& late = Joiner("Tres");
  Settle();
  EXPECT_THAT(late.rec.Only("Rpc"), ElementsAre(tag));
}

// Sixty frames of 1/60 s make one second, and 19 to 21 states may arrive: about 20 a second, or
// one offer in three, with one to spare either way for where the frames fall.
TEST_F(HubTest, StreamsGoToTheOthersOnlyAtTheSendRate) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  int32_t avatar = host.net.Instantiate("Player", {}, {});
  Settle();
  guest.rec.Take();
  EXPECT_FALSE(guest.net.SendState(avatar, {1.0f}));  // not the guest's object

  // One second of 60 frames, the owner offering its position every frame.
  for (int i = 0; i < 60; ++i) {
    // Sends the frame number both as a float and as an integer, so the last line, [59f,59], also
    // shows that each value keeps its type.
    host.net.SendState(avatar, {static_cast<float>(i), i});
    Frame(1.0 / 60.0);
  }
  Settle();
  auto states = guest.rec.Only("State");
  EXPECT_GE(states.size(), 19u);
  EXPECT_LE(states.size(), 21u);
  // Unlike a call to All, a stream is not played back on its sender.
  EXPECT_THAT(host.rec.Only("State"), IsEmpty());
  // What arrives is the newest offer of its moment, not a backlog.
  EXPECT_EQ(states.back(), "State " + Id(avatar) + " [59f,59]");
}

TEST_F(HubTest, MalformedPacketDropsOnlyItsSender) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  // A second room with its own player, to show that the fault stays with one connection and
  // reaches neither room.
  HubClient& other = Creator("Other", "Elsewhere");
  Settle();
  guest.rec.Take();
  other.rec.Take();

  RawPeer rogue(hub);
  rogue.Send(msg::Hello{"v1.5", "Rogue"});
  rogue.Send(msg::JoinRoom{"Room"});
  Settle();
  // A call whose method name claims more bytes than the packet has.
  rogue.SendBytes({kProtocolVersion, kFirstClientType + 9, 1, 0, 0, 0, 0xff, 0xff, 'x'});
  Settle();
  // The result is not needed, but polling is what records the disconnect that the next line
  // checks.
  rogue.Received();
  EXPECT_TRUE(rogue.dropped);
  EXPECT_THAT(serverLog, Contains(::testing::AllOf(::testing::HasSubstr("Dropping Peer"),
                                                  ::testing::HasSubstr("'Rogue'"),
                                                  ::testing::HasSubstr("malformed packet"))));
  // To the room this looks like an ordinary join and leave; the bad call itself is never passed
  // on.
  EXPECT_THAT(guest.rec.Take(), ElementsAre("PlayerEntered 3 Rogue", "PlayerLeft 3 Rogue"));

  // The rooms go on.
  host.net.Rpc(NetClient::SceneViewId(0), "SendMessage", RpcTarget::All, {std::string("still here"), std::string("")});
  other.net.Rpc(NetClient::SceneViewId(0), "SendMessage", RpcTarget::All, {std::string("me too"), std::string("")});
  Settle();
  EXPECT_THAT(guest.rec.Only("Rpc"), ElementsAre(::testing::HasSubstr("still here")));
  EXPECT_THAT(other.rec.Only("Rpc"), ElementsAre(::testing::HasSubstr("me too")));
  EXPECT_EQ(hub.Service().RoomCount(), 2u);
}

// Two creations must be suppressed by different routes: one already waits in the held queue when
// the guest leaves, the other is sent only after he has asked to leave. Resuming the queue must
// bring back neither.
TEST_F(HubTest, MessagesOfARoomBeingLeftAreNotDispatchedAfterLeaving) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  Settle();
  guest.rec.Take();
  guest.net.SetMessageQueueRunning(false);
  host.net.Instantiate("Player", {}, {});
  Settle();  // the instantiation waits in the guest's held queue
  guest.net.LeaveRoom();
  host.net.Instantiate("Player", {}, {});  // crosses the guest's LeaveRoom on the wire
  Settle();
  guest.net.SetMessageQueueRunning(true);
  Settle();
  EXPECT_THAT(guest.rec.Take(), ElementsAre("LeftRoom", "JoinedLobby"));
}

}  // namespace
}  // namespace dm::net::test
