// Offline mode: one client with no transport at all is connected, the master, the owner of
// everything, and every call runs only its local handler.

#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/net/NetClient.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The client is never given a transport, so whatever works in these tests works without a service.
// The nickname is set first because it shows up later as the master's name and as the sender of
// calls.
class OfflineTest : public ::testing::Test {
 protected:
  OfflineTest() {
    net.SetListener(&rec);
    net.SetNickName("Pogrel 12");
  }
  NetClient net;
  Recorder rec;
};

TEST_F(OfflineTest, SinglePlayerMatchRunsEntirelyLocally) {
  net.SetOfflineMode(true);
  EXPECT_TRUE(net.IsConnected());
  // Events are there as soon as the call returns; with no service to wait for, these tests need no
  // settling step.
  EXPECT_THAT(rec.Take(), ElementsAre("ConnectedToMaster"));
  EXPECT_FALSE(net.JoinLobby());  // there is no lobby offline

  RoomOptions options;
  options.customProperties = {{"GameMode", std::string("Classic")}};
  EXPECT_TRUE(net.CreateRoom("SinglePlayer", options));
  EXPECT_THAT(rec.Take(), ElementsAre("CreatedRoom", "JoinedRoom"));
  EXPECT_TRUE(net.InRoom());
  EXPECT_EQ(net.CurrentRoom()->name, "SinglePlayer");
  EXPECT_TRUE(net.IsMasterClient());
  EXPECT_EQ(net.MasterClient()->nickName, "Pogrel 12");
  EXPECT_EQ(net.PlayerList().size(), 1u);

  int32_t avatar = net.Instantiate("Player", {1, 0, 1}, {});
  int32_t npc = net.InstantiateRoomObject("AhiyutNPC", {}, {});
  ASSERT_NE(avatar, 0);
  ASSERT_NE(npc, 0);
  // The player's own object belongs to actor 1, the local player, while a room object has owner 0.
  EXPECT_THAT(rec.Take(), ElementsAre("Instantiate " + std::to_string(avatar) + " Player owner 1",
                                      "Instantiate " + std::to_string(npc) + " AhiyutNPC owner 0"));
  // All three count as this client's: its own object, and, as it is the master, the room object
  // and the scene's view.
  for (int32_t view : {avatar, npc, NetClient::SceneViewId(4)}) EXPECT_TRUE(net.IsMine(view));

  EXPECT_TRUE(net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Pogrel 12")}));
  // The handler has run once before Take; buffering for late joiners adds no second call.
  EXPECT_THAT(rec.Take(), ElementsAre("Rpc " + std::to_string(avatar) + " Name [\"Pogrel 12\"] from 1 Pogrel 12"));
  EXPECT_TRUE(net.SendState(avatar, {1.0f}));
  net.Service(1.0);
  EXPECT_THAT(rec.Take(), IsEmpty());  // nobody to stream to, nothing comes back

  EXPECT_TRUE(net.Destroy(avatar));
  EXPECT_THAT(rec.Take(), ElementsAre("Destroy " + std::to_string(avatar)));
  EXPECT_TRUE(net.LeaveRoom());
  // The NPC was never destroyed, yet leaving reports only LeftRoom and no Destroy for it.
  EXPECT_THAT(rec.Take(), ElementsAre("LeftRoom"));
  EXPECT_FALSE(net.InRoom());
  EXPECT_TRUE(net.IsConnected());
}

TEST_F(OfflineTest, JoiningFailsAloudAndDisconnectEndsTheSession) {
  net.SetOfflineMode(true);
  rec.Take();
  // False at once, with the failure event already recorded, whereas online an unknown room is
  // refused only after the request was sent.
  EXPECT_FALSE(net.JoinRoom("Somewhere"));
  EXPECT_THAT(rec.Take(), ElementsAre("JoinRoomFailed 3 There are no rooms to join in offline mode"));

  net.Disconnect();
  EXPECT_THAT(rec.Take(), ElementsAre("Disconnected Disconnected by the client"));
  EXPECT_FALSE(net.IsConnected());
  // The menu turns offline mode on again for the next match.
  net.SetOfflineMode(true);
  EXPECT_THAT(rec.Take(), ElementsAre("ConnectedToMaster"));
  EXPECT_TRUE(net.CreateRoom("SinglePlayer"));
  EXPECT_TRUE(net.InRoom());

  net.SetOfflineMode(false);  // quietly over
  EXPECT_FALSE(net.IsConnected());
  EXPECT_FALSE(net.InRoom());
}

// Holding the queue puts off only the listener's events: InRoom is true straight away, and the
// held events come out in their order when the queue is started again, without a call to Service.
TEST_F(OfflineTest, HeldQueueDelaysOfflineEventsButNotTheState) {
  net.SetOfflineMode(true);
  rec.Take();
  net.SetMessageQueueRunning(false);
  EXPECT_TRUE(net.CreateRoom("SinglePlayer"));
  EXPECT_TRUE(net.InRoom());
  EXPECT_THAT(rec.Take(), IsEmpty());
  net.SetMessageQueueRunning(true);
  EXPECT_THAT(rec.Take(), ElementsAre("CreatedRoom", "JoinedRoom"));
}

}  // namespace
}  // namespace dm::net::test
