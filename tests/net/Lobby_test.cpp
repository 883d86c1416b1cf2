// The lobby over the in-process hub: the room list with its lobby-visible properties,
// statistics, versions that never meet, and every way a create or join can fail.

#include <gmock/gmock.h>

#include "HubFixture.h"

namespace dm::net::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Follows one room from the host's options to what a client outside it sees. The watcher connects
// after the room exists, so its first list already has the row; a guest then joins to show that
// the row and the totals are updated.
TEST_F(HubTest, RoomListCarriesLobbyPropertiesInCreatorOrderAndCounts) {
  RoomOptions options = GameRoomOptions("Massacre", "Halloween");
  options.customProperties.emplace_back("Secret", 42);  // not listed in the lobby
  HubClient& host = Creator("Host", "Night Room", options);
  HubClient& watcher = Connect("Watcher");

  ASSERT_EQ(watcher.net.RoomList().size(), 1u);
  const RoomInfo& row = watcher.net.RoomList()[0];
  EXPECT_EQ(row.name, "Night Room");
  // Only the host counts here: the watcher is connected but sits in the lobby.
  EXPECT_EQ(row.playerCount, 1);
  EXPECT_EQ(row.maxPlayers, 6);
  EXPECT_TRUE(row.isOpen);
  std::vector<std::string> keys;
  for (const auto& [key, value] : row.customProperties) keys.push_back(key);
  // ElementsAre also checks order, so the keys must come in the order the creator listed them, and
  // the absent "Secret" shows that unlisted properties are held back.
  EXPECT_THAT(keys, ElementsAre("AmbientType", "GameMode", "MapName", "Difficulty", "Ambient"));
  EXPECT_EQ(*FindProperty(row.customProperties, "GameMode"), PropValue(std::string("Massacre")));
  EXPECT_EQ(*FindProperty(row.customProperties, "Difficulty"), PropValue(1));

  Joiner("Guest", "Night Room");
  Settle();
  // The list is read afresh after Settle instead of through row, which was taken before the guest
  // came.
  ASSERT_EQ(watcher.net.RoomList().size(), 1u);
  EXPECT_EQ(watcher.net.RoomList()[0].playerCount, 2);
  // Host, watcher and guest make three connected players; only the host and the guest are in the
  // one room, which gives two.
  EXPECT_EQ(watcher.net.CountOfPlayers(), 3);
  EXPECT_EQ(watcher.net.CountOfRooms(), 1);
  EXPECT_EQ(watcher.net.CountOfPlayersInRooms(), 2);

  // Inside the room every property is there, listed or not.
  auto room = host.net.CurrentRoom();
  ASSERT_TRUE(room);
  EXPECT_EQ(room->name, "Night Room");
  ASSERT_NE(host.net.RoomProperty("Secret"), nullptr);
  EXPECT_EQ(*host.net.RoomProperty("Secret"), PropValue(42));
  EXPECT_EQ(room->players.size(), 2u);
}

TEST_F(HubTest, ClientsOfDifferentVersionsNeverSeeEachOthersRooms) {
  Creator("Old", "Room");  // v1.5
  HubClient& other = Connect("New", "v1.6");
  EXPECT_THAT(other.net.RoomList(), IsEmpty());

  // True means only that the request went out. The refusal comes as an event once Settle has run,
  // so the two checks test different things.
  EXPECT_TRUE(other.net.JoinRoom("Room"));
  Settle();
  EXPECT_THAT(other.rec.Take(), ElementsAre("JoinRoomFailed 3 The room does not exist"));

  // The same name is free in the other version's space.
  EXPECT_TRUE(other.net.CreateRoom("Room", GameRoomOptions()));
  Settle();
  EXPECT_TRUE(other.net.InRoom());
  // Both versions now have a "Room" with one player each. A single row with one player shows that
  // the two are neither listed together nor merged.
  HubClient& sameOld = Connect("Old2");
  ASSERT_EQ(sameOld.net.RoomList().size(), 1u);
  EXPECT_EQ(sameOld.net.RoomList()[0].playerCount, 1);
}

// Open and visible are separate switches: closing keeps the row in the list but refuses joins,
// while hiding takes the row out of the list.
TEST_F(HubTest, HiddenRoomsLeaveTheListClosedRoomsTurnJoinersAway) {
  HubClient& host = Creator("Host", "Room");
  HubClient& watcher = Connect("Watcher");
  ASSERT_EQ(watcher.net.RoomList().size(), 1u);

  host.net.SetRoomOpen(false);
  Settle();
  ASSERT_EQ(watcher.net.RoomList().size(), 1u);
  EXPECT_FALSE(watcher.net.RoomList()[0].isOpen);
  EXPECT_TRUE(watcher.net.JoinRoom("Room"));
  Settle();
  // Only picks out the join failures, so whatever else the watcher has recorded by now does not
  // matter.
  EXPECT_THAT(watcher.rec.Only("JoinRoomFailed"), ElementsAre("JoinRoomFailed 2 The room is closed"));
  EXPECT_TRUE(watcher.net.InLobby());

  host.net.SetRoomVisible(false);
  Settle();
  EXPECT_THAT(watcher.net.RoomList(), IsEmpty());
  // The host still has its own copy of the room, now marked hidden; hiding does not end the room
  // for those inside.
  EXPECT_FALSE(host.net.CurrentRoom()->isVisible);
}

TEST_F(HubTest, HiddenButOpenRoomCanBeJoinedByName) {
  RoomOptions options = GameRoomOptions();
  // Hidden from the start, so the guest has to know the name: the list stays empty, yet the join
  // by name succeeds.
  options.isVisible = false;
  Creator("Host", "Secret", options);
  HubClient& guest = Connect("Guest");
  EXPECT_THAT(guest.net.RoomList(), IsEmpty());
  EXPECT_TRUE(guest.net.JoinRoom("Secret"));
  Settle();
  EXPECT_TRUE(guest.net.InRoom());
}

TEST_F(HubTest, SeventhPlayerFindsTheRoomFull) {
  Creator("P1", "Room");
  // P1 and the five joiners, i = 2 to 6, take all six places, so P7 is the first one too many.
  for (int i = 2; i <= 6; ++i) Joiner("P" + std::to_string(i), "Room");
  HubClient& late = Connect("P7");
  EXPECT_TRUE(late.net.JoinRoom("Room"));
  Settle();
  EXPECT_THAT(late.rec.Take(), ElementsAre("JoinRoomFailed 1 The room is full"));
  // A refused join costs the client nothing: it is in the lobby again and can send its next
  // request on the same connection.
  EXPECT_TRUE(late.net.InLobby());
  EXPECT_TRUE(late.net.IsConnectedAndReady());
}

// One way for CreateRoom to fail: name and maxPlayers are what the client asks for, code is what
// the failure event must carry, and label names the case in the test output.
struct CreateFailureCase {
  const char* label;
  std::string name;
  int maxPlayers;
  int code;
  bool refusedLocally;  // the client knows without asking the service
};
// GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes of
// the struct.
void PrintTo(const CreateFailureCase& c, std::ostream* os) { *os << c.label; }

// HubTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CreateFailureTest : public HubTest, public ::testing::WithParamInterface<CreateFailureCase> {};

TEST_P(CreateFailureTest, FailsWithCodeAndLeavesTheClientUsable) {
  const CreateFailureCase& c = GetParam();
  // Every case has this room beside it, but only DuplicateName runs into its name.
  Creator("Host", "Taken");
  HubClient& client = Connect("Client");
  RoomOptions options = GameRoomOptions();
  options.maxPlayers = c.maxPlayers;
  // A request refused locally returns false and one sent to the service returns true, but both
  // must end in exactly one CreateRoomFailed event.
  EXPECT_EQ(client.net.CreateRoom(c.name, options), !c.refusedLocally);
  Settle();
  auto failures = client.rec.Only("CreateRoomFailed");
  ASSERT_EQ(failures.size(), 1u);
  // rfind with position 0 is a starts-with test. The space after the code keeps a code such as 1
  // from matching 12, and the message text is left free.
  EXPECT_EQ(failures[0].rfind("CreateRoomFailed " + std::to_string(c.code) + " ", 0), 0u) << failures[0];
  EXPECT_TRUE(client.net.InLobby());
  // The same client can go on and create a valid room.
  EXPECT_TRUE(client.net.CreateRoom("Free", GameRoomOptions()));
  Settle();
  EXPECT_TRUE(client.net.InRoom());
}

// The long name is one byte over kMaxNameBytes, the smallest length that must fail. The labels
// become part of the test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFailureTest,
    ::testing::Values(
        CreateFailureCase{"DuplicateName", "Taken", 6, static_cast<int>(ErrorCode::RoomNameTaken), false},
        CreateFailureCase{"EmptyName", "", 6, static_cast<int>(ErrorCode::InvalidArgument), true},
        CreateFailureCase{"NoPlayers", "Zero", 0, static_cast<int>(ErrorCode::InvalidArgument), true},
        CreateFailureCase{"NameTooLong", std::string(kMaxNameBytes + 1, 'x'), 6,
                          static_cast<int>(ErrorCode::InvalidArgument), true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HubTest, RoomOperationsOutsideTheirStateFailAloud) {
  NetClient bare;
  Recorder rec;
  bare.SetListener(&rec);
  EXPECT_FALSE(bare.ConnectUsingSettings("v1.5"));  // no transport
  EXPECT_FALSE(bare.CreateRoom("Room"));
  EXPECT_FALSE(bare.JoinRoom("Room"));
  EXPECT_FALSE(bare.LeaveRoom());
  EXPECT_FALSE(bare.JoinLobby());
  EXPECT_FALSE(bare.Rpc(NetClient::SceneViewId(0), "Jump", RpcTarget::All));
  // 0 is the id that stands for no object, so a caller can tell failure from a made object.
  EXPECT_EQ(bare.Instantiate("Player", {}, {}), 0);
  EXPECT_FALSE(bare.SetRoomOpen(false));
  // Of all the calls above, just the create and the join leave an event; the others report failure
  // by their return value alone.
  EXPECT_THAT(rec.Take(), ElementsAre("CreateRoomFailed 5 Not connected to the service",
                                      "JoinRoomFailed 5 Not connected to the service"));

  HubClient& host = Creator("Host", "Room");
  // The code is again 5, as without a connection; only the message tells the two states apart.
  EXPECT_FALSE(host.net.CreateRoom("Second"));
  EXPECT_FALSE(host.net.JoinRoom("Room"));
  EXPECT_THAT(host.rec.Take(), ElementsAre("CreateRoomFailed 5 Already in a room",
                                           "JoinRoomFailed 5 Already in a room"));
}

TEST_F(HubTest, UnknownRoomFailsAndLeavingReturnsToTheLobby) {
  HubClient& client = Connect("Client");
  EXPECT_TRUE(client.net.JoinRoom("Nowhere"));
  // The state changes as soon as the request is made, before Settle lets the answer arrive.
  EXPECT_EQ(client.net.State(), ConnectionState::Joining);
  Settle();
  EXPECT_THAT(client.rec.Take(), ElementsAre("JoinRoomFailed 3 The room does not exist"));

  EXPECT_TRUE(client.net.CreateRoom("Mine", GameRoomOptions()));
  Settle();
  // Drops the events of creating the room, so that the next Take holds only those of leaving.
  client.rec.Take();
  EXPECT_TRUE(client.net.LeaveRoom());
  // The client counts as outside at once, without waiting for the service; the events checked
  // below are read after Settle and must come in that order.
  EXPECT_FALSE(client.net.InRoom());
  Settle();
  EXPECT_THAT(client.rec.Take(), ElementsAre("LeftRoom", "JoinedLobby"));
  EXPECT_FALSE(client.net.CurrentRoom());
  EXPECT_EQ(hub.Service().RoomCount(), 0u);  // the empty room is gone
}

}  // namespace
}  // namespace dm::net::test
