// Two room services behind one directory, as the shards of a server or the servers of a
// fleet: each lobby lists both services' rooms, new rooms go to the services in turn, and a
// create or join of a room held by the other service moves the client there.

#include <gmock/gmock.h>

#include "HubFixture.h"
#include "server/ShardDirectory.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

class RedirectTest : public ::testing::Test {
 protected:
  RedirectTest() : directory({"hub-a", "hub-b"}, nullptr) {
    a.Service().UseDirectory(&directory.Shard(0), "hub-a");
    b.Service().UseDirectory(&directory.Shard(1), "hub-b");
  }

  HubClient& Connect(const std::string& nick, bool canMove = true) {
    clients.push_back(std::make_unique<HubClient>());
    HubClient& c = *clients.back();
    c.net.SetListener(&c.rec);
    c.net.UseTransport(a.CreateTransport());
    if (canMove) {
      c.net.SetTransportFactory([this](const std::string& address) -> std::unique_ptr<Transport> {
        if (address == "hub-a") return a.CreateTransport();
        if (address == "hub-b") return b.CreateTransport();
        return nullptr;
      });
    }
    c.net.SetNickName(nick);
    EXPECT_TRUE(c.net.ConnectUsingSettings("v1.5"));
    Run();
    c.rec.Take();
    return c;
  }

  // Frames until both services are quiet; the directory needs a few of its own clock.
  void Run(int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      nowMs += 250;
      for (auto& c : clients) c->net.Service(nowMs / 1000.0);
      for (InProcessHub* hub : {&a, &b}) {
        hub->Service().Tick(nowMs);
        hub->Pump();
      }
    }
  }

  static std::vector<std::string> Names(const std::vector<RoomInfo>& rooms) {
    std::vector<std::string> names;
    for (const auto& r : rooms) names.push_back(r.name);
    return names;
  }

  ShardDirectory directory;
  InProcessHub a, b;
  std::vector<std::unique_ptr<HubClient>> clients;
  uint64_t nowMs = 0;
};

TEST_F(RedirectTest, RoomsGoToBothServicesAndAJoinFollowsTheRoom) {
  HubClient& first = Connect("First");
  HubClient& second = Connect("Second");
  first.net.CreateRoom("One", GameRoomOptions());
  Run();
  second.net.CreateRoom("Two", GameRoomOptions());
  Run();
  ASSERT_TRUE(first.net.InRoom());
  ASSERT_TRUE(second.net.InRoom());
  EXPECT_EQ(a.Service().RoomCount(), 1u);
  EXPECT_EQ(b.Service().RoomCount(), 1u);
  // The move is invisible to the game: one create, one OnCreatedRoom.
  EXPECT_THAT(second.rec.Take(), ElementsAre("CreatedRoom", "JoinedRoom"));

  HubClient& guest = Connect("Guest");
  EXPECT_THAT(Names(guest.net.RoomList()), UnorderedElementsAre("One", "Two"));
  EXPECT_EQ(guest.net.CountOfRooms(), 2);
  guest.net.JoinRoom("Two");
  Run();
  ASSERT_TRUE(guest.net.InRoom());
  EXPECT_EQ(guest.net.CurrentRoom()->name, "Two");
  EXPECT_EQ(guest.net.PlayerList().size(), 2u);
  EXPECT_THAT(second.rec.Only("PlayerEntered"), ElementsAre("PlayerEntered 2 Guest"));

  // The name is taken fleet-wide.
  HubClient& copycat = Connect("Copycat");
  copycat.net.CreateRoom("Two", GameRoomOptions());
  Run();
  EXPECT_THAT(copycat.rec.Only("CreateRoomFailed"), ElementsAre(HasSubstr("already exists")));
}

TEST_F(RedirectTest, AClientThatCannotMoveIsToldTheRoomIsOutOfReach) {
  HubClient& host = Connect("Host");
  host.net.CreateRoom("Here", GameRoomOptions());
  Run();
  HubClient& far = Connect("Far");  // the second room goes to hub-b
  far.net.CreateRoom("There", GameRoomOptions());
  Run();
  ASSERT_EQ(b.Service().RoomCount(), 1u);

  HubClient& stuck = Connect("Stuck", false);
  stuck.net.JoinRoom("There");
  Run();
  EXPECT_FALSE(stuck.net.InRoom());
  EXPECT_THAT(stuck.rec.Only("JoinRoomFailed"),
              ElementsAre(HasSubstr(std::to_string(static_cast<int>(ErrorCode::RoomNotFound)) + " The room is on a server")));
  EXPECT_TRUE(stuck.net.IsConnectedAndReady());
}

}  // namespace
}  // namespace dm::net::test
