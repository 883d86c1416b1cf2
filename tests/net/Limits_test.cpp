// What a room may hold: objects per room and per player, refused with a clear reason that
// the refused client hears (its local copy goes), while everyone else never sees the object;
// and a draining service, which makes no new rooms.

#include <gmock/gmock.h>

#include "HubFixture.h"

namespace dm::net::test {
namespace {


RoomServiceOptions SmallRooms() {
  RoomServiceOptions options;
  options.maxObjectsPerPlayer = 3;
  options.maxObjectsPerRoom = 5;
  return options;
}

class LimitsTest : public HubTest {
 protected:
  LimitsTest() : HubTest(SmallRooms()) {}

  bool LogHas(const std::string& text) const {
    for (const auto& line : serverLog) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(LimitsTest, AnObjectPastThePlayersLimitIsRefusedAndUndoneLocally) {
  HubClient& host = Creator("Host");
  HubClient& guest = Joiner("Guest");
  guest.rec.Take();
  std::vector<int32_t> made;
  for (int i = 0; i < 4; ++i) made.push_back(host.net.Instantiate("Player", {}, {}));
  Settle();

  EXPECT_EQ(guest.rec.Only("Instantiate").size(), 3u);
  EXPECT_THAT(host.rec.Only("Destroy"), ::testing::ElementsAre("Destroy " + std::to_string(made[3])));
  EXPECT_FALSE(host.net.IsMine(made[3]));
  EXPECT_TRUE(LogHas("refused: You have made as many objects as a player may (3)"));

  // Room objects count for the master who made them too.
  EXPECT_NE(host.net.InstantiateRoomObject("Crate", {}, {}), 0);
  Settle();
  EXPECT_EQ(guest.rec.Only("Instantiate").size(), 3u);
}

TEST_F(LimitsTest, LeavingAndRejoiningCannotGrowTheRoomPastItsLimit) {
  // Room objects stay when their maker leaves, and a rejoining player is a new actor with a
  // fresh allowance: only the room's own limit stops the pile.
  HubClient& host = Creator("Host");
  HubClient& keeper = Joiner("Keeper");  // keeps the room open while the host comes and goes
  for (int i = 0; i < 3; ++i) host.net.InstantiateRoomObject("Crate", {}, {});
  Settle();
  host.net.LeaveRoom();
  Settle();
  ASSERT_TRUE(keeper.net.IsMasterClient());
  keeper.rec.Take();
  std::vector<int32_t> made;
  for (int i = 0; i < 3; ++i) made.push_back(keeper.net.InstantiateRoomObject("Crate", {}, {}));
  Settle();
  EXPECT_THAT(keeper.rec.Only("Destroy"), ::testing::ElementsAre("Destroy " + std::to_string(made[2])));

  host.net.JoinRoom("Room");
  Settle();
  ASSERT_TRUE(host.net.InRoom());
  int32_t late = host.net.Instantiate("Player", {}, {});
  Settle();
  EXPECT_FALSE(host.net.IsMine(late));
  const Room* room = hub.Service().FindRoom("v1.5", "Room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->ObjectCount(), 5u);
  EXPECT_TRUE(LogHas("refused: The room holds as many objects as it allows (5)"));
}

TEST_F(LimitsTest, ADrainingServiceMakesNoNewRoomsButLetsItsRoomsPlayOn) {
  HubClient& host = Creator("Host");
  hub.Service().SetDraining(true);
  HubClient& late = Joiner("Late");
  EXPECT_TRUE(late.net.InRoom());
  HubClient& other = Connect("Other");
  other.net.CreateRoom("New", GameRoomOptions());
  Settle();
  EXPECT_THAT(other.rec.Only("CreateRoomFailed"),
              ::testing::ElementsAre("CreateRoomFailed " + std::to_string(static_cast<int>(ErrorCode::ServiceFull)) +
                                     " The server is closing for an update"));
  EXPECT_TRUE(host.net.InRoom());
}

}  // namespace
}  // namespace dm::net::test
