// The lobby over the real "Conexion" scene, with rooms made by other clients of one
// in-process room service.

#include <gtest/gtest.h>

#include "OnlineWorlds.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/online/LobbyClassic.h"
#include "game/online/ServerPicker.h"
#include "engine/net/EnetTransport.h"
#include "server/EnetServer.h"

#include <chrono>
#include <thread>
#include "game/common/WireContract.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

// Builds the properties of a room as the lobby expects them: the ambience by name under
// kAmbientType, and the difficulty and kAmbient as numbers, both 0 here. The player limit is left
// at its default.
net::RoomOptions RoomWith(const std::string& mode, const std::string& map, const std::string& ambience) {
  net::RoomOptions options;
  options.customProperties = {{wire::kAmbientType, ambience},
                              {wire::kGameMode, mode},
                              {wire::kMapName, map},
                              {wire::kDifficulty, 0},
                              {wire::kAmbient, 0}};
  // The lobby's rows take their mode and ambience from the room list, so every property is named
  // here as one to be listed.
  options.propertiesListedInLobby.assign(wire::kRoomPropertyOrder.begin(), wire::kRoomPropertyOrder.end());
  return options;
}

// In a room's row, child 0 is the name, 1 the mode, 2 the ambience, 3 the player count and 5 the
// round trip; child 4 is the join button. The child must carry a Text, since the result is used
// unchecked.
std::string RowText(SceneObject& row, size_t child) { return row.Child(child)->GetComponent<Text>()->text; }

class LobbyTest : public ::testing::Test {
 protected:
  // One world runs the lobby; other players join as bare clients through AddClient. The lobby is
  // not opened here, because tests first set the language, the transport or the rooms.
  LobbyTest() : net(1) {}

  // Loads the scene, steps until the client is in a lobby, then fetches the component. A failed
  // ASSERT returns from this helper alone, and the test body goes on, with `lobby` possibly still
  // null.
  void OpenLobby() {
    ASSERT_EQ(lobbyWorld().scenes().LoadSceneNow("Conexion"), "");
    ASSERT_TRUE(net.FramesUntil([&] { return lobbyWorld().net().InLobby(); }));
    lobby = LobbyClassic::Instance(lobbyWorld());
    ASSERT_NE(lobby, nullptr);
  }
  // Another player makes a room and stays in it.
  void MakeRoom(const std::string& name, const net::RoomOptions& options) {
    // The client belongs to `net` and never leaves, so its room stays listed for the rest of the
    // test.
    net::NetClient& c = net.AddClient();
    c.ConnectUsingSettings("v1.5");
    ASSERT_TRUE(net.FramesUntil([&] { return c.IsConnectedAndReady(); }));
    c.CreateRoom(name, options);
    ASSERT_TRUE(net.FramesUntil([&] { return c.InRoom(); }));
  }
  // Finds a row by the room's name because the tests assume no order in the list. Empty references
  // are skipped, and the result is null when no row matches.
  SceneObject* Row(const std::string& name) {
    for (const Ref<SceneObject>& row : lobby->rooms)
      if (row && RowText(*row, 0) == name) return row.get();
    return nullptr;
  }
  bool ShowsRooms(size_t n) { return lobby->rooms.size() == n; }
  // Moving to another server (the field, a favourite) reaches the same in-process service;
  // `asked` records the addresses.
  void OtherServersAreTheHub(std::vector<std::string>& asked) {
    // `asked` is captured by reference and must outlive every connection made through this
    // factory. The transport leads to the in-process hub whatever the address, so only the
    // recorded text tells servers apart.
    lobbyWorld().net().SetTransportFactory([&](const std::string& address) {
      asked.push_back(address);
      return net.Hub().CreateTransport();
    });
  }
  World& lobbyWorld() { return net[0]; }

  OnlineWorlds net;
  LobbyClassic* lobby = nullptr;
};

TEST_F(LobbyTest, AnEmptyListShowsTheNoRoomsIndicatorAndNoRows) {
  OpenLobby();
  net.Frames(3);
  EXPECT_TRUE(lobby->rooms.empty());
  // Objects that may be switched off are looked up with FindObjectIncludingInactive, so that their
  // state can be checked either way.
  EXPECT_TRUE(lobbyWorld().FindObjectIncludingInactive("NoRooms")->ActiveSelf());
  EXPECT_FALSE(lobbyWorld().FindObjectIncludingInactive("ConnectedLabel")->ActiveSelf());
  EXPECT_TRUE(lobbyWorld().log().Contains("Joined master server"));
}

TEST(LobbyOffline, WithoutTheServiceItShowsTheConnectionLabelAndCancelLeavesForTheMenu) {
  World w;  // a network client with nowhere to connect to
  ASSERT_EQ(w.scenes().LoadSceneNow("Conexion"), "");
  for (int i = 0; i < 3; ++i) w.Step(OnlineWorlds::kFrame);
  EXPECT_TRUE(w.FindObjectIncludingInactive("ConnectedLabel")->ActiveSelf());
  EXPECT_FALSE(w.net().IsConnected());
  // The button is down for exactly one step; the second step lets the requested scene change take
  // place.
  w.input().SetButton("Cancel", true);
  w.Step(OnlineWorlds::kFrame);
  w.input().SetButton("Cancel", false);
  w.Step(OnlineWorlds::kFrame);
  EXPECT_EQ(w.scenes().ActiveSceneName(), "MENU");
}

// The first three fields go into the room's properties, and the last two are the texts its row
// must show.
struct RowCase {
  const char* mode;
  const char* map;
  const char* ambience;
  const char* modeText;
  const char* ambienceText;
};

// The ambience is replaced by the map's name only for a map's own pair: Night on Halloween reads
// "Halloween" and Bloody on Underworld reads "Underworld", while Bloody on Wiki stays "Bloody".
// The unknown mode Hunt leaves the "-" that the row started with.
TEST_F(LobbyTest, RowsShowTheModeAndAmbienceOfEachRoom) {
  const RowCase cases[] = {
      {"Classic", "Wiki", "Night", "Gather", "Night"},
      {"Massacre", "Halloween", "Night", "Slaughter", "Halloween"},
      {"Hunt", "SnowMap", "Blizzard", "-", "Blizzard"},  // an unknown mode keeps the row's own text
      {"Classic", "Underworld", "Bloody", "Gather", "Underworld"},
      {"Classic", "Wiki", "Bloody", "Gather", "Bloody"},  // only the map's own ambience is renamed
      {"Classic", "Wiki", "Dawn", "Gather", "Dawn"},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    MakeRoom("Room" + std::to_string(i), RoomWith(cases[i].mode, cases[i].map, cases[i].ambience));
  OpenLobby();
  ASSERT_TRUE(net.FramesUntil([&] { return ShowsRooms(std::size(cases)); }));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].mode + std::string(" ") + cases[i].map + " " + cases[i].ambience);
    SceneObject* row = Row("Room" + std::to_string(i));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_EQ(RowText(*row, 1), cases[i].modeText);
    EXPECT_EQ(RowText(*row, 2), cases[i].ambienceText);
    // Only the maker is inside, out of the default six places.
    EXPECT_EQ(RowText(*row, 3), "1/6");
  }
  EXPECT_FALSE(lobbyWorld().FindObjectIncludingInactive("NoRooms")->ActiveSelf());
  EXPECT_FALSE(lobbyWorld().FindObjectIncludingInactive("RoomRow")->ActiveSelf()) << "the template stays hidden";
}

TEST_F(LobbyTest, APlayerCountChangeShowsOnlyAtTheNextRebuild) {
  MakeRoom("Busy", RoomWith("Classic", "Wiki", "Dawn"));
  OpenLobby();
  ASSERT_TRUE(net.FramesUntil([&] { return ShowsRooms(1); }));
  net::NetClient& joiner = net.AddClient();
  joiner.ConnectUsingSettings("v1.5");
  ASSERT_TRUE(net.FramesUntil([&] { return joiner.IsConnectedAndReady(); }));
  joiner.JoinRoom("Busy");
  ASSERT_TRUE(net.FramesUntil([&] { return joiner.InRoom(); }));
  // These frames give a row the time to change; it must still show the old count although the
  // second player is in.
  net.Frames(5);
  EXPECT_EQ(RowText(*Row("Busy"), 3), "1/6");
  // A new room changes the list and makes the lobby rebuild its rows, which brings Busy up to date
  // as well. The row is then looked up again rather than kept across the rebuild.
  MakeRoom("Second", RoomWith("Classic", "Wiki", "Dawn"));
  ASSERT_TRUE(net.FramesUntil([&] { return ShowsRooms(2); }));
  EXPECT_EQ(RowText(*Row("Busy"), 3), "2/6");
}

TEST_F(LobbyTest, ClickingARowJoinsItsRoomAndLoadsItsMapWithTheQueueHeld) {
  MakeRoom("First", RoomWith("Classic", "Halloween", "Night"));
  MakeRoom("Second", RoomWith("Classic", "Wiki", "Dawn"));
  MakeRoom("Third", RoomWith("Classic", "SnowMap", "Blizzard"));
  OpenLobby();
  ASSERT_TRUE(net.FramesUntil([&] { return ShowsRooms(3); }));
  lobby->playerName->text = "Tester";
  lobby->rooms.front()->Child(4)->GetComponent<Button>()->Click();
  // Whichever room heads the list is the one joined, so its name is read here, before any frame
  // can change the rows, and used in the checks below.
  const std::string first = RowText(*lobby->rooms.front(), 0);
  ASSERT_TRUE(net.FramesUntil([&] { return lobbyWorld().net().InRoom(); }));
  EXPECT_EQ(lobbyWorld().net().CurrentRoom()->name, first);
  EXPECT_EQ(lobbyWorld().prefs().GetString(PrefKeys::PlayerNameKey), "Tester");
  EXPECT_EQ(lobbyWorld().net().NickName(), "Tester");
  // The lobby reacts to having joined in the frame after: it logs, shows the loading screen and
  // stops the message queue until the map is there.
  net.Frames(1);
  EXPECT_TRUE(lobbyWorld().log().Contains("Join Room:" + first));
  EXPECT_TRUE(lobbyWorld().FindObject("Loading") != nullptr);
  EXPECT_FALSE(lobbyWorld().net().IsMessageQueueRunning());
  // The picture and label are checked only if the Halloween room came first. The text is Spanish
  // because this test sets no language.
  if (first == "First") {
    EXPECT_EQ(lobby->Loadingpreview->sprite.Name(), "preview_halloween");
    EXPECT_EQ(lobby->ambientlabelselect->text, "Ambiente: Halloween Noche");
  }
  ASSERT_TRUE(net.FramesUntil([&] { return lobbyWorld().scenes().ActiveSceneName() != "Conexion"; }));
  EXPECT_TRUE(lobbyWorld().net().InRoom());
}

TEST_F(LobbyTest, ARoomOutsideTheFivePairsLeavesTheLoadingScreenAndStillLoads) {
  MakeRoom("Odd", RoomWith("Classic", "SnowMap", "Dawn"));
  OpenLobby();
  ASSERT_TRUE(net.FramesUntil([&] { return ShowsRooms(1); }));
  // A marker text: if the lobby wrote any label for SnowMap with Dawn, it would be gone after the
  // join.
  lobby->ambientlabelselect->text = "unchanged";
  lobby->JoinRoom("Odd");
  ASSERT_TRUE(net.FramesUntil([&] { return lobbyWorld().net().InRoom(); }));
  net.Frames(1);
  EXPECT_EQ(lobby->ambientlabelselect->text, "unchanged");
  EXPECT_EQ(lobby->Loadingpreview->sprite.Name(), "preview_dawn");
  ASSERT_TRUE(net.FramesUntil([&] { return lobbyWorld().scenes().ActiveSceneName() == "SnowMap"; }));
}

// The name is checked against the rooms the lobby knows, so the join ends with a log line, and the
// player stays in the lobby scene without a room.
TEST_F(LobbyTest, AJoinForAnUnlistedNameIsOnlyLogged) {
  OpenLobby();
  lobby->JoinRoom("Nowhere");
  net.Frames(2);
  EXPECT_TRUE(lobbyWorld().log().Contains("On Failed Join Room..."));
  EXPECT_FALSE(lobbyWorld().net().InRoom());
  EXPECT_EQ(lobbyWorld().scenes().ActiveSceneName(), "Conexion");
}

// The ambience is given twice, as a name and as a number. The AmbientType preference holds the
// number 2, while the room property kAmbientType holds the name "Blizzard" and kAmbient the 2;
// mixing them up would break the rows of other players.
TEST_F(LobbyTest, CreatingARoomStoresTheAmbienceAsANumberAndListsItAsAName) {
  OpenLobby();
  lobby->MapName("SnowMap");
  lobby->AmbientName("Blizzard");
  lobby->AmbientType(2);
  lobby->GameMode("Massacre");
  lobby->difficulty->SetValue(2);
  lobby->roomName->text = "Mine";
  lobby->CreateRoom();
  ASSERT_TRUE(net.FramesUntil([&] { return lobbyWorld().net().InRoom(); }));
  const PreferenceStore& prefs = lobbyWorld().prefs();
  EXPECT_EQ(prefs.GetInt(PrefKeys::AmbientType), 2);
  EXPECT_EQ(prefs.GetInt(PrefKeys::Difficulty), 2);
  EXPECT_EQ(prefs.GetString(PrefKeys::GameMode), "Massacre");
  const auto room = lobbyWorld().net().CurrentRoom();
  ASSERT_TRUE(room);
  EXPECT_EQ(room->name, "Mine");
  EXPECT_EQ(room->maxPlayers, 6);
  ASSERT_EQ(room->customProperties.size(), 5u);
  // The order of the properties is part of the contract, so each position is compared, not just
  // the set of names.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(room->customProperties[i].first, wire::kRoomPropertyOrder[i]);
  // std::get throws if the property holds another type, so these lines check the stored type along
  // with the value.
  EXPECT_EQ(std::get<std::string>(*lobbyWorld().net().RoomProperty(wire::kAmbientType)), "Blizzard");
  EXPECT_EQ(std::get<int32_t>(*lobbyWorld().net().RoomProperty(wire::kAmbient)), 2);
  EXPECT_EQ(std::get<int32_t>(*lobbyWorld().net().RoomProperty(wire::kDifficulty)), 2);
  // Other players see all five in the list, in the same order.
  net::NetClient& watcher = net.AddClient();
  watcher.ConnectUsingSettings("v1.5");
  ASSERT_TRUE(net.FramesUntil([&] { return !watcher.RoomList().empty(); }));
  // The watcher never joins the room; what it reads here comes from the lobby's list alone.
  const auto& listed = watcher.RoomList().front().customProperties;
  ASSERT_EQ(listed.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(listed[i].first, wire::kRoomPropertyOrder[i]);
}

TEST_F(LobbyTest, TheDifficultyWordFollowsTheLanguageAndWholeValuesOnly) {
  lobbyWorld().prefs().SetInt(PrefKeys::LanguajeID, 1);
  OpenLobby();
  const char* words[] = {"Lower", "Superiority", "Inconceivable"};
  for (int v = 0; v < 3; ++v) {
    lobby->difficulty->SetValue(static_cast<float>(v));
    net.Frames(1);
    EXPECT_EQ(lobby->difficultytype->text, words[v]);
  }
  // With whole numbers on, the slider could not hold 1.5. No word belongs to that value, so the
  // label keeps "Inconceivable" from the last pass of the loop, where the value was 2.
  lobby->difficulty->wholeNumbers = false;
  lobby->difficulty->SetValue(1.5f);
  net.Frames(1);
  EXPECT_EQ(lobby->difficultytype->text, "Inconceivable");
  // The tip comes from the English list at the index the lobby picked, so the check holds for any
  // pick.
  EXPECT_EQ(lobby->tipslabel->text, lobby->english[static_cast<size_t>(lobby->tipselect)]);
}

TEST_F(LobbyTest, SelectButtonsMarkTheCurrentChoice) {
  OpenLobby();
  lobby->CreateRoomMenu();
  net.Frames(1);
  EXPECT_TRUE(lobbyWorld().FindObjectIncludingInactive("CreateRoomMenu")->ActiveSelf());
  EXPECT_FALSE(lobbyWorld().FindObjectIncludingInactive("MainLobby")->ActiveSelf());
  lobbyWorld().FindObject("BT_HalloweenNight")->GetComponent<Button>()->Click();
  lobbyWorld().FindObject("BT_Massacre")->GetComponent<Button>()->Click();
  net.Frames(1);
  // The mark is the colour of the label in the button's first child: green for the current choice,
  // white otherwise.
  auto colour = [&](const char* button) {
    return lobbyWorld().FindObject(button)->Child(0)->GetComponent<Text>()->color;
  };
  const Color green{0, 1, 0, 1}, white{1, 1, 1, 1};
  EXPECT_EQ(colour("BT_HalloweenNight"), green);
  // Both buttons stand for the same ambience, so the mark has to compare the map as well; going by
  // the ambience alone would turn both green.
  EXPECT_EQ(colour("BT_WikiNight"), white) << "same ambience, other map";
  EXPECT_EQ(colour("BT_Massacre"), green);
  EXPECT_EQ(colour("BT_Classic"), white);
  EXPECT_EQ(lobby->ambient, 1);
}

// The server field: what is no address is refused with the reason and changes nothing; an
// address moves the lobby there (here: the same in-process service under another name) and
// it is back in a lobby at once.
TEST_F(LobbyTest, TheServerFieldRefusesWhatIsNoAddressAndMovesToOneThatIs) {
  lobbyWorld().prefs().SetInt(PrefKeys::LanguajeID, 1);
  std::vector<std::string> asked;
  OtherServersAreTheHub(asked);
  OpenLobby();
  ServerPicker& picker = *lobbyWorld().FindObject("Lobby")->GetComponent<ServerPicker>();
  // Empty and blank text, a port that is missing after the colon, zero or above 65535, a space in
  // the host, no host at all, a leading hyphen, and characters no host name has.
  const char* bad[] = {"", "   ", "host:", "host:0", "host:70000", "two words:27015", ":27015", "-x:1", "a;rm -rf /:2"};
  for (const char* typed : bad) {
    picker.serverField->text = typed;
    picker.Connect();
    EXPECT_NE(picker.serverStatus->text.find("is not a server address: type HOST:PORT"), std::string::npos) << typed;
  }
  // The first connection, made by OpenLobby, did not go through the factory, so any entry here
  // would come from a refused text.
  EXPECT_TRUE(asked.empty());
  // The spaces around the address are dropped and the missing port becomes 27015. A host without a
  // colon is therefore accepted, while "host:" is refused above.
  picker.serverField->text = " games.example.org ";
  picker.Connect();
  EXPECT_EQ(asked, std::vector<std::string>{"games.example.org:27015"});
  EXPECT_EQ(picker.serverStatus->text, "Connecting to games.example.org:27015...");
  EXPECT_EQ(picker.serverField->text, "games.example.org:27015");
  EXPECT_TRUE(net.FramesUntil([&] { return lobbyWorld().net().InLobby(); }, 50));
}

// A server that does not answer: the lobby says which one it cannot reach, and why, while it
// waits to try again.
TEST_F(LobbyTest, AnUnreachableServerIsNamedWithTheReason) {
  lobbyWorld().prefs().SetInt(PrefKeys::LanguajeID, 1);
  lobbyWorld().net().SetTransportFactory([](const std::string&) {
    return std::make_unique<net::EnetTransport>("127.0.0.1", 9, 100);  // nothing listens there
  });
  // OpenLobby still reaches the in-process lobby although the factory is already set; only Connect
  // uses the unreachable transport.
  OpenLobby();
  ServerPicker& picker = *lobbyWorld().FindObject("Lobby")->GetComponent<ServerPicker>();
  picker.serverField->text = "127.0.0.1:9";
  picker.Connect();
  Text* status = lobbyWorld().FindObjectIncludingInactive("ConnectedLabel")->GetComponent<Text>();
  const bool said = net.FramesUntil([&] {
    // The frames are simulated and would run out long before a real timeout. Sleeping 5 ms on each
    // of up to 1600 tries gives the connection at least 8 seconds to fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // ENet's own clock decides
    return status->text == "Cannot reach 127.0.0.1:9. Retrying...";
  }, 1600);
  EXPECT_TRUE(said) << status->text;
  EXPECT_TRUE(lobbyWorld().FindObjectIncludingInactive("ConnectedLabel")->ActiveSelf());
}

TEST_F(LobbyTest, WithoutAWayToOtherServersTheFieldSaysSo) {
  OpenLobby();
  ServerPicker& picker = *lobbyWorld().FindObject("Lobby")->GetComponent<ServerPicker>();
  picker.serverField->text = "192.168.1.20:27015";
  // No transport factory is set in this test, so the picker has no means to reach another address.
  // It must say so and leave the present connection alone.
  picker.Connect();
  EXPECT_EQ(picker.serverStatus->text, "Esta partida juega en su servicio interno: no cambia de servidor");
  EXPECT_TRUE(lobbyWorld().net().InLobby());
}

// Favourites live in the preferences, one address a line: added from the field (once each, six
// at most), listed as rows whose buttons pick or remove them, and pinged: a server that
// answers LAN queries shows its round trip, one that does not reads "no answer".
TEST_F(LobbyTest, FavouritesAreKeptListedPickedRemovedAndPinged) {
  lobbyWorld().prefs().SetInt(PrefKeys::LanguajeID, 1);
  net::EnetServerOptions options;
  options.bindAddress = "127.0.0.1";
  // Port 0 lets the system choose a free one, so the address can be put together only after Start,
  // from Port().
  options.port = 0;
  options.answerLan = true;
  net::EnetServer lan(options, {});
  ASSERT_TRUE(lan.Start());
  const std::string answering = "127.0.0.1:" + std::to_string(lan.Port());
  std::vector<std::string> asked;
  OtherServersAreTheHub(asked);
  OpenLobby();
  ServerPicker& picker = *lobbyWorld().FindObject("Lobby")->GetComponent<ServerPicker>();
  // The third address repeats the first: it is refused with a message, and two rows remain.
  for (const std::string& address : {answering, std::string("127.0.0.1:9"), answering}) {
    picker.serverField->text = address;
    picker.AddFavourite();
  }
  EXPECT_EQ(picker.serverStatus->text, answering + " is already a favourite");
  EXPECT_EQ(lobbyWorld().prefs().GetString(PrefKeys::FavouriteServers), answering + "\n127.0.0.1:9");
  ASSERT_EQ(picker.favouriteRows.size(), 2u);
  for (int i = 3; i <= 7; ++i) {
    picker.serverField->text = "127.0.0." + std::to_string(i);  // loopback: nothing leaves the machine
    picker.AddFavourite();
  }
  EXPECT_EQ(picker.Favourites().size(), ServerPicker::kMaxFavourites);
  EXPECT_EQ(picker.serverStatus->text, "There are 6 favourites already: remove one first");
  // The pings go out every few seconds on the lobby's clock; the server answers as it runs.
  auto pingOf = [&](size_t row) { return RowText(*picker.favouriteRows[row], 1); };
  const bool measured = net.FramesUntil([&] {
    // The server answers only while it is serviced, so it has to run inside the polled condition.
    // Row 0 then gets a time in ms, while nothing replies for row 1 on port 9.
    lan.Service(0);
    return pingOf(0).find(" ms") != std::string::npos && pingOf(1) == "no answer";
  }, 400);
  EXPECT_TRUE(measured) << pingOf(0) << " / " << pingOf(1);
  // A row's buttons: remove the second, pick the first.
  picker.favouriteRows[1]->Child(3)->GetComponent<Button>()->Click();
  net.Frames(1);
  EXPECT_EQ(picker.Favourites().size(), 5u);
  EXPECT_EQ(picker.Favourites()[1], "127.0.0.3:27015");
  // Picking a row fills the field and connects at once; no frame runs before the checks. The row
  // is read from the list again because the removal changed it.
  picker.favouriteRows[0]->Child(2)->GetComponent<Button>()->Click();
  EXPECT_EQ(picker.serverField->text, answering);
  EXPECT_EQ(asked.back(), answering);
}

// The rooms' rows show the round trip of the lobby's connection (none in-process: 0 ms).
TEST_F(LobbyTest, ARowShowsTheRoundTripToItsServer) {
  MakeRoom("Near", RoomWith("Classic", "Wiki", "Dawn"));
  OpenLobby();
  ASSERT_TRUE(net.FramesUntil([&] { return ShowsRooms(1); }));
  // The row is there already; one more frame lets the lobby write the round trip into it.
  net.Frames(1);
  EXPECT_EQ(RowText(*Row("Near"), 5), "0 ms");
}

}  // namespace
}  // namespace dm
