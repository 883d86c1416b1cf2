/*
 * Runs the lobby menu: it keeps a connection to the room service, shows server and local network
 * rooms as rows with a join button, and takes the player into a map. OnFrame polls the connection
 * first, then refreshes menus, rows, pings and labels. CreateRoom and JoinRoom only send requests;
 * OnJoinedRoom shows the loading screen and starts the map. KeepConnected, ConnectNow and
 * OnDisconnected share nextAttempt_ and connecting_ to time retries, while the listed fields
 * record what the rows were built from.
 */
#include "game/online/LobbyClassic.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/MapLoading.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/frontend/MenuTips.h"
#include "game/common/WireContract.h"
#include "game/online/ServerPicker.h"

namespace dm {

namespace {

// The loading screen of each map and ambience the game offers.
struct LoadingDress {
  const char* ambience;
  const char* map;
  // Index into allpreviewsloading, so the order of that list has to match this table.
  int preview;
  const char* spanish;
  const char* english;
};

constexpr LoadingDress kLoadingDresses[] = {
    {"Dawn", "Wiki", 0, "Ambiente: Oscureciendo", "Ambient: Sunset"},
    {"Night", "Wiki", 1, "Ambiente: Noche", "Ambient: Night"},
    {"Night", "Halloween", 2, "Ambiente: Halloween Noche", "Ambient: Halloween Night"},
    {"Blizzard", "SnowMap", 3, "Ambiente: Tormenta de nieve", "Ambient: Blizzard"},
    {"Bloody", "Underworld", 4, "Ambiente: Inframundo", "Ambient: Underworld"},
};

// Ambiences that read as the map's own name in the room list.
struct MapAmbienceLabel {
  const char* ambience;
  const char* map;
  const char* label;
};

constexpr MapAmbienceLabel kMapAmbienceLabels[] = {
    {"Night", "Halloween", "Halloween"},
    {"Blizzard", "SnowMap", "Blizzard"},
    {"Bloody", "Underworld", "Underworld"},
};

// A missing property and one that holds another type both come back as empty text, so callers need
// no check of their own.
std::string StringProperty(const std::vector<std::pair<std::string, net::PropValue>>& props, const char* key) {
  const net::PropValue* v = net::FindProperty(props, key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

// A row without this child, or a child without a Text, is left as it is.
void SetChildText(SceneObject& row, size_t index, const std::string& text) {
  if (SceneObject* child = row.Child(index))
    if (Text* label = child->GetComponent<Text>()) label->text = text;
}

std::string ChildText(SceneObject& row, size_t index) {
  SceneObject* child = row.Child(index);
  Text* label = child ? child->GetComponent<Text>() : nullptr;
  return label ? label->text : std::string();
}

}  // namespace

// Row buttons call "JoinRoom" by its text name, so renaming that method here means changing
// RebuildRoomList as well.
void LobbyClassic::Reflect(TypeBuilder<LobbyClassic>& type) {
  type.Field("rooms", &LobbyClassic::rooms)
      .Field("room", &LobbyClassic::room)
      .Field("roomTemplate", &LobbyClassic::roomTemplate)
      .Field("gameVersion", &LobbyClassic::gameVersion)
      .Field("roomName", &LobbyClassic::roomName)
      .Field("difficulty", &LobbyClassic::difficulty)
      .Field("difficultytype", &LobbyClassic::difficultytype)
      .Field("playerName", &LobbyClassic::playerName)
      .Field("connectedlabel", &LobbyClassic::connectedlabel)
      .Field("ncr", &LobbyClassic::ncr)
      .Field("mainlobby", &LobbyClassic::mainlobby)
      .Field("createroommenu", &LobbyClassic::createroommenu)
      .Field("gameMode", &LobbyClassic::gameMode)
      .Field("createroom", &LobbyClassic::createroom)
      .Field("ambient", &LobbyClassic::ambient)
      .Field("map", &LobbyClassic::map)
      .Field("ambientname", &LobbyClassic::ambientname)
      .Field("LoadingObj", &LobbyClassic::LoadingObj)
      .Field("tipslabel", &LobbyClassic::tipslabel)
      .Field("ambientlabelselect", &LobbyClassic::ambientlabelselect)
      .Field("allTips", &LobbyClassic::allTips)
      .Field("spanish", &LobbyClassic::spanish)
      .Field("english", &LobbyClassic::english)
      .Field("tipselect", &LobbyClassic::tipselect)
      .Field("Loadingbar", &LobbyClassic::Loadingbar)
      .Field("Loadingpreview", &LobbyClassic::Loadingpreview)
      .Field("allpreviewsloading", &LobbyClassic::allpreviewsloading)
      .Method("CreateRoomMenu", &LobbyClassic::CreateRoomMenu)
      .Method("MainLobby", &LobbyClassic::MainLobby)
      .Method("MapName", &LobbyClassic::MapName)
      .Method("AmbientName", &LobbyClassic::AmbientName)
      .Method("AmbientType", &LobbyClassic::AmbientType)
      .Method("GameMode", &LobbyClassic::GameMode)
      .Method("Back", &LobbyClassic::Back)
      .Method("CreateRoom", &LobbyClassic::CreateRoom)
      .Method("JoinRoom", &LobbyClassic::JoinRoom)
      .Method("LoadMap", &LobbyClassic::LoadMap);
}

LobbyClassic::LobbyClassic() : spanish(MenuTips::Spanish()), english(MenuTips::English()) {}

// Looks for the isInstance_ mark, not just the type, so a lobby still in OnCreate does not find
// itself. One already being destroyed is passed over, which lets its successor take the role.
LobbyClassic* LobbyClassic::Instance(World& world) {
  for (Component* c : world.FindComponents(StaticType(), true)) {
    auto* lobby = static_cast<LobbyClassic*>(c);
    if (lobby->isInstance_ && !lobby->IsDestroyed()) return lobby;
  }
  return nullptr;
}

// ----- Creation -------------------------------------------------------------------------------

void LobbyClassic::OnCreate() {
  // This has to run before isInstance_ is set below, or the first lobby would find itself and be
  // destroyed. The whole object goes, not only this component.
  if (Instance(world())) {
    world().Destroy(&object());
    return;
  }
  isInstance_ = true;
  world().net().SetOfflineMode(false);
  const bool englishTips = LanguageIndex(world().prefs()) == 1;
  // With a language index other than 0 or 1, the tips and their label keep what they had.
  if (LanguageIndex(world().prefs()) == 0 || englishTips) {
    allTips = englishTips ? english : spanish;
    tipselect = world().random().Range(0, 17);
    // The pick comes from a fixed range, not from the list's length, so a shorter list leaves the
    // label unchanged instead of being read past its end.
    if (tipslabel && tipselect < static_cast<int>(allTips.size())) tipslabel->text = allTips[tipselect];
  }
}

void LobbyClassic::OnStart() {
  if (!isInstance_) return;  // a second lobby, on its way out
  net::NetClient& client = world().net();
  client.SetMessageQueueRunning(true);
  client.SetAutoJoinLobby(true);  // the service sends lobby statistics to every lobby member
  if (roomName) roomName->text = "RoomName " + std::to_string(world().random().Range(1, 999));
  if (playerName) playerName->text = "Pogrel " + std::to_string(world().random().Range(0, 999));
  gameMode = wire::kClassic;
  // Comes after the random name above, so that a stored name replaces it and a player without one
  // still gets a default.
  if (playerName && world().prefs().HasKey(PrefKeys::PlayerNameKey))
    playerName->text = world().prefs().GetString(PrefKeys::PlayerNameKey);
  world().display().cursorLock = CursorLock::None;
  world().display().cursorVisible = true;
}

// ----- Each frame -----------------------------------------------------------------------------

void LobbyClassic::OnFrame() {
  if (!isInstance_) return;
  LeaveOnCancel();
  KeepConnected();
  net::NetClient& client = world().net();
  const bool connected = client.IsConnected();
  // Without a connection both menus keep their last state. With one, createroom picks which of the
  // two is shown.
  if (connected) {
    if (mainlobby) mainlobby->SetActive(!createroom);
    if (createroommenu) createroommenu->SetActive(createroom);
  }
  if (connectedlabel) connectedlabel->SetActive(!connected);
  const ServerPicker* picker = object().GetComponent<ServerPicker>();
  const size_t lanRooms = picker ? picker->LanRooms().size() : 0;
  // A lost connection counts as zero rooms, so rows of the old server are dropped at the next
  // comparison.
  const size_t serverRooms = connected ? client.RoomList().size() : 0;
  if (serverRooms != listedServerRooms_ || lanRooms != listedLanRooms_ || client.ServerAddress() != listedServer_)
    RebuildRoomList();
  // Pings are written to the existing rows, after any rebuild, so a new row has its ping in the
  // same frame.
  UpdatePings();
  UpdateNoRoomsIndicator();
  UpdateDifficultyLabel();
}

void LobbyClassic::LeaveOnCancel() {
  if (world().input().GetButtonDown("Cancel") || world().input().GetKeyDown("escape")) Back();
}

void LobbyClassic::Back() {
  const auto& scenes = world().scenes().BuildList();
  // Index 1 is the second scene of the build list. With fewer than two scenes the player stays in
  // the lobby.
  if (scenes.size() >= 2) world().scenes().LoadScene(scenes[1].name);
}

void LobbyClassic::ShowStatus(const std::string& spanish, const std::string& english) {
  if (SceneObject* label = connectedlabel.get()) SetBilingual(label->GetComponent<Text>(), world().prefs(), spanish, english);
}

// Called each frame, yet it starts an attempt only when no connection is up, being made or being
// closed, and the wait set by OnDisconnected is over.
void LobbyClassic::KeepConnected() {
  net::NetClient& client = world().net();
  if (client.IsConnected()) return;
  const net::ConnectionState state = client.State();
  if (state == net::ConnectionState::Connecting || state == net::ConnectionState::Disconnecting) return;
  if (world().time().unscaledTime < nextAttempt_) return;
  if (client.ConnectUsingSettings(gameVersion)) {
    // From here on a disconnect counts as a failed or lost connection: OnDisconnected then shows
    // the reason and delays the next attempt.
    connecting_ = true;
    ShowStatus("Conectando...", "Connecting...");
  }
}

void LobbyClassic::UpdateNoRoomsIndicator() {
  if (!ncr) return;
  net::NetClient& client = world().net();
  if (client.RoomList().empty()) {
    ncr->SetActive(true);
    return;
  }
  ncr->SetActive(!client.JoinLobby());
}

void LobbyClassic::UpdateDifficultyLabel() {
  if (!difficulty || !difficultytype) return;
  const float v = difficulty->value;
  // Only the exact values 0, 1 and 2 have a name. At 0.5 the label keeps its last text, and the
  // arrays below are never indexed out of range.
  if (v != 0.0f && v != 1.0f && v != 2.0f) return;
  const int level = static_cast<int>(v);
  static constexpr const char* kSpanish[] = {"Inferior", "Superior", "Inconcebible"};
  static constexpr const char* kEnglish[] = {"Lower", "Superiority", "Inconceivable"};
  SetBilingual(difficultytype.get(), world().prefs(), kSpanish[level], kEnglish[level]);
}

// ----- The room list --------------------------------------------------------------------------

SceneObject* LobbyClassic::MakeRow(const std::string& name, const std::string& mode, const std::string& ambience,
                                   const std::string& map, const std::string& players, const std::string& host) {
  // The caller must have checked that `room` is set. The new row is a copy of roomTemplate, but
  // its place, parent and scale come from `room`.
  SceneObject& rowTemplate = *room;
  SceneObject* row = world().Instantiate(roomTemplate, rowTemplate.localPosition, rowTemplate.localRotation);
  if (!row) return nullptr;
  row->SetParent(rowTemplate.Parent(), false);
  row->localScale = rowTemplate.localScale;
  // Children are addressed by position: 0 name, 1 mode, 2 ambience, 3 players, 4 join button, 5
  // ping, 6 host. Reordering them in the row's template breaks this method, RebuildRoomList and
  // UpdatePings.
  SetChildText(*row, 0, name);
  // A mode other than these two leaves the template's own text in place.
  if (mode == wire::kClassic) SetChildText(*row, 1, "Gather");
  if (mode == wire::kMassacre) SetChildText(*row, 1, "Slaughter");
  SetChildText(*row, 3, players);
  // "Night" on "Halloween" is shown as "Halloween", while "Night" on "Wiki" matches no label and
  // stays "Night".
  std::string shown = ambience;
  for (const MapAmbienceLabel& l : kMapAmbienceLabels)
    if (ambience == l.ambience && map == l.map) shown = l.label;
  SetChildText(*row, 2, shown);
  SetChildText(*row, 6, host);
  row->SetActive(true);
  rooms.emplace_back(row);
  return row;
}

void LobbyClassic::RebuildRoomList() {
  for (const Ref<SceneObject>& row : rooms)
    if (row) world().Destroy(row.get());
  rooms.clear();
  net::NetClient& client = world().net();
  const ServerPicker* picker = object().GetComponent<ServerPicker>();
  // Recorded before the early return below, so that a lobby without `room` does not come back here
  // every frame.
  listedServerRooms_ = client.IsConnected() ? client.RoomList().size() : 0;
  listedLanRooms_ = picker ? picker->LanRooms().size() : 0;
  listedServer_ = client.ServerAddress();
  if (!room) return;
  // Replaces the join button's actions with a single one, which names a component of the lobby's
  // own object. Both LobbyClassic and ServerPicker are therefore expected on that object.
  auto onClick = [&](SceneObject& row, const char* component, const char* method, Value argument) {
    if (SceneObject* join = row.Child(4))
      if (Button* button = join->GetComponent<Button>())
        button->onClick = {WidgetAction{Ref<SceneObject>(&object()), component, method, std::move(argument)}};
  };
  if (client.IsConnected()) {
    for (const net::RoomInfo& info : client.RoomList()) {
      SceneObject* row = MakeRow(info.name, StringProperty(info.customProperties, wire::kGameMode),
                                 StringProperty(info.customProperties, wire::kAmbientType),
                                 StringProperty(info.customProperties, wire::kMapName),
                                 std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers), listedServer_);
      // The argument is read back from the row's name label, and JoinRoom compares it with the
      // listed names, so the label must hold the name unaltered.
      if (row) onClick(*row, "LobbyClassic", "JoinRoom", Value(ChildText(*row, 0)));
    }
  }
  if (!picker) return;
  // The rooms of games and servers on the local network, after the server's.
  for (size_t i = 0; i < picker->LanRooms().size(); ++i) {
    const ServerPicker::LanRoom& lan = picker->LanRooms()[i];
    SceneObject* row = MakeRow(lan.room.name, lan.room.gameMode, lan.room.ambience, lan.room.map,
                               std::to_string(lan.room.playerCount) + "/" + std::to_string(lan.room.maxPlayers), lan.host);
    // Local rooms are joined by their position in LanRooms(), not by name.
    if (row) onClick(*row, "ServerPicker", "JoinLanRoom", Value(static_cast<int>(i)));
  }
}

void LobbyClassic::UpdatePings() {
  const ServerPicker* picker = object().GetComponent<ServerPicker>();
  const std::string serverPing = ServerPicker::PingText(world().net().RoundTripMs());
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (!rooms[i]) continue;
    // Server rows come first, so the local index is what remains after them. With 3 server rooms,
    // row 4 gives 4 - 3 = 1, the second local room; row 1 gives 1 - 1 = 0 and isLan stays false.
    // The min keeps the unsigned subtraction from wrapping around.
    const size_t lan = i - std::min(i, listedServerRooms_);
    const bool isLan = i >= listedServerRooms_ && picker && lan < picker->LanRooms().size();
    SetChildText(*rooms[i], 5, isLan ? picker->LanPing(picker->LanRooms()[lan].address) : serverPing);
  }
}

void LobbyClassic::ConnectNow() {
  // Zero ends any retry wait, so KeepConnected may try at its next call. Setting connecting_ makes
  // a disconnect from now on show its reason.
  nextAttempt_ = 0.0;
  connecting_ = true;
}

// ----- Creating and joining -------------------------------------------------------------------

void LobbyClassic::JoinRoom(std::string newRoomName) {
  net::NetClient& client = world().net();
  for (const net::RoomInfo& info : client.RoomList()) {
    // Only a name in the current room list is joined. For any other the nickname is neither stored
    // nor sent, and just a log line is written.
    if (info.name != newRoomName) continue;
    const std::string nick = playerName ? playerName->text : std::string();
    world().prefs().SetString(PrefKeys::PlayerNameKey, nick);
    // The nickname is set before the join request, so that the player enters the room under it.
    client.SetNickName(nick);
    client.JoinRoom(newRoomName);
    return;
  }
  world().log().Line("On Failed Join Room...");
}

void LobbyClassic::CreateRoom() {
  net::NetClient& client = world().net();
  const std::string nick = playerName ? playerName->text : std::string();
  client.SetNickName(nick);
  world().prefs().SetString(PrefKeys::PlayerNameKey, nick);
  // Without a slider the room gets difficulty 0.
  const int32_t level = difficulty ? SliderToInt(difficulty->value) : 0;
  net::RoomOptions options;
  // Ambience, mode and map have to stay strings: the room list and the loading screen read them
  // through StringProperty, which turns any other type into empty text.
  options.customProperties = {{wire::kAmbientType, ambientname},
                              {wire::kGameMode, gameMode},
                              {wire::kMapName, map},
                              {wire::kDifficulty, level},
                              {wire::kAmbient, static_cast<int32_t>(ambient)}};
  options.propertiesListedInLobby.assign(wire::kRoomPropertyOrder.begin(), wire::kRoomPropertyOrder.end());
  options.isVisible = true;
  options.isOpen = true;
  options.maxPlayers = maxPlayers;
  PreferenceStore& prefs = world().prefs();
  // Stored before the request goes out, and a failed creation does not undo it.
  prefs.SetString(PrefKeys::GameMode, gameMode);
  prefs.SetInt(PrefKeys::Difficulty, level);
  prefs.SetInt(PrefKeys::AmbientType, ambient);
  client.CreateRoom(roomName ? roomName->text : std::string(), options);
}

// ----- Events ---------------------------------------------------------------------------------

void LobbyClassic::OnJoinedRoom() {
  const auto current = world().net().CurrentRoom();
  // Without a current room nothing is loaded. This check also covers DressLoadingScreen, which
  // uses the room without asking again.
  if (!current) return;
  world().log().Line("Join Room:" + current->name);
  if (LoadingObj) LoadingObj->SetActive(true);
  DressLoadingScreen();
  // The map name comes from the room's properties, not from this client's own menu choice, so a
  // player who joins loads the map the room was created with.
  StartRoutine(LoadMap(StringProperty(current->customProperties, wire::kMapName)));
}

void LobbyClassic::DressLoadingScreen() {
  const auto current = world().net().CurrentRoom();
  const std::string ambience = StringProperty(current->customProperties, wire::kAmbientType);
  const std::string mapName = StringProperty(current->customProperties, wire::kMapName);
  for (const LoadingDress& d : kLoadingDresses) {
    // Both values have to match. A pair outside the table, such as "Night" on "SnowMap", leaves
    // the picture and label as they were. No pair occurs twice, so at most one entry applies.
    if (ambience != d.ambience || mapName != d.map) continue;
    // A missing picture skips only the sprite; the ambience label is still set.
    if (Loadingpreview && d.preview < static_cast<int>(allpreviewsloading.size()))
      Loadingpreview->sprite = allpreviewsloading[static_cast<size_t>(d.preview)];
    SetBilingual(ambientlabelselect.get(), world().prefs(), d.spanish, d.english);
  }
}

// The name is taken by value because the routine can outlive the call that started it; a reference
// to the caller's temporary would dangle.
Routine LobbyClassic::LoadMap(std::string LevelName) { co_await LoadMapInBackground(world(), std::move(LevelName)); }

void LobbyClassic::OnJoinedLobby() { world().log().Line("Joined master server"); }
// Failures to join or create are only logged. The menu stays as it is and the player can try
// again.
void LobbyClassic::OnJoinRoomFailed(int, const std::string&) { world().log().Line("Failed on connecting to room"); }
void LobbyClassic::OnCreateRoomFailed(int, const std::string&) { world().log().Line("Failed on creating room"); }
void LobbyClassic::OnPlayerEnteredRoom(const net::PlayerInfo&) { world().log().Line("Player connected"); }

void LobbyClassic::OnConnectedToMaster() {
  world().log().Line("Connected to the room service");
  // The lobby starts outside any room, so one the client still counts as its own is left first.
  if (world().net().InRoom()) world().net().LeaveRoom();
}

void LobbyClassic::OnDisconnected(const std::string& reason) {
  world().log().Line("Disconnected from the room service: " + reason);
  if (!connecting_) return;  // the menu's own goodbye to the last room: connect at once
  // The player sees why (an unknown or unreachable server) while the lobby waits to retry.
  nextAttempt_ = world().time().unscaledTime + kRetrySeconds;
  const std::string server = world().net().ServerAddress();
  const ServerPicker* picker = object().GetComponent<ServerPicker>();
  // With no server address or no picker there is no prepared message, so the raw reason is shown
  // in both languages with a note that a retry follows.
  if (server.empty() || !picker) {
    ShowStatus(reason + ". Reintentando...", reason + ". Retrying...");
  } else {
    // The transport's reason is in English and names the server already when it did not answer.
    const bool silent = reason.rfind("Cannot reach the server", 0) == 0;
    const std::string text = silent ? picker->Say("unreachable", server) : picker->Say("disconnected", server, reason);
    // Say returns a single text, so it fills both language slots.
    ShowStatus(text, text);
  }
}

DM_REGISTER_COMPONENT(LobbyClassic)

}  // namespace dm
