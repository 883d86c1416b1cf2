#include "game/online/RoomManager.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/anim/LegacyAnimation.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/PlayerControl.h"
#include "game/common/MapLoading.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/frontend/SettingsPanel.h"
#include "game/online/Chat.h"
#include "game/online/MassacreSpawn.h"
#include "game/online/PickUpSpawn.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/common/WireContract.h"
#include "game/player/PlayerHealth.h"
#include "game/player/StatsPanel.h"

namespace dm {

namespace {

// The NPC created at each enemy spawn point; "Halloween" leaves the second and third empty.
constexpr std::array<const char*, 5> kHalloweenNpcs = {"AhiyutNPC", nullptr, nullptr, "RodafadNPC", "OffaladNPC"};

int32_t IntProperty(const net::NetClient& client, const char* key, int32_t fallback) {
  const net::PropValue* v = client.RoomProperty(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : fallback;
}

std::string StringProperty(const net::NetClient& client, const char* key) {
  const net::PropValue* v = client.RoomProperty(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

glm::vec3 PositionOf(const Ref<SceneObject>& o) { return o ? o->Position() : glm::vec3(0.0f); }
glm::quat RotationOf(const Ref<SceneObject>& o) { return o ? o->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

}  // namespace

void RoomManager::Reflect(TypeBuilder<RoomManager>& type) {
  type.Field("progresstext", &RoomManager::progresstext)
      .Field("objetivetext", &RoomManager::objetivetext)
      .Field("touchpad", &RoomManager::touchpad)
      .Field("ChnsawIcon", &RoomManager::ChnsawIcon)
      .Field("playerspawn", &RoomManager::playerspawn)
      .Field("playerspawns", &RoomManager::playerspawns)
      .Field("enemyspawn1", &RoomManager::enemyspawn1)
      .Field("enemyspawn2", &RoomManager::enemyspawn2)
      .Field("enemyspawn3", &RoomManager::enemyspawn3)
      .Field("enemyspawn4", &RoomManager::enemyspawn4)
      .Field("enemyspawn5", &RoomManager::enemyspawn5)
      .Field("playerAvatar", &RoomManager::playerAvatar)
      .Field("npc1", &RoomManager::npc1)
      .Field("npc2", &RoomManager::npc2)
      .Field("npc3", &RoomManager::npc3)
      .Field("npc4", &RoomManager::npc4)
      .Field("npc5", &RoomManager::npc5)
      .Field("respawn", &RoomManager::respawn)
      .Field("massacre", &RoomManager::massacre)
      .Field("gameMode", &RoomManager::gameMode)
      .Field("bloodhud", &RoomManager::bloodhud)
      .Field("Stats", &RoomManager::Stats)
      .Field("difficulty", &RoomManager::difficulty)
      .Field("ambient", &RoomManager::ambient)
      .Field("ambientsound", &RoomManager::ambientsound)
      .Field("sun", &RoomManager::sun)
      .Field("isPause", &RoomManager::isPause)
      .Field("pause", &RoomManager::pause)
      .Field("main", &RoomManager::main)
      .Field("graphics", &RoomManager::graphics)
      .Field("quality", &RoomManager::quality)
      .Field("PPSSettingsValue", &RoomManager::PPSSettingsValue)
      .Field("PPSSettings", &RoomManager::PPSSettings)
      .Field("crosshair", &RoomManager::crosshair)
      .Field("weapon", &RoomManager::weapon)
      .Field("battery", &RoomManager::battery)
      .Field("m_chat", &RoomManager::m_chat)
      .Method("Continue", &RoomManager::Continue)
      .Method("QualityMenu", &RoomManager::QualityMenu)
      .Method("Back", &RoomManager::Back)
      .Method("LeftARoom", &RoomManager::LeftARoom)
      .Method("SaveOptions", &RoomManager::SaveOptions)
      .Method("Quality", &RoomManager::Quality)
      .Method("SpawnPlayerEnemy", &RoomManager::SpawnPlayerEnemy)
      .Method("RespawnPlayer", &RoomManager::RespawnPlayer)
      .Method("EndMap", &RoomManager::EndMap)
      .Method("WinMap", &RoomManager::WinMap)
      .Method("LoadMap", &RoomManager::LoadMap);
}

RoomManager::RoomManager()
    : wintext("¡Objetivo Completo, Felicitaciones...!"),
      losertext("¡Todos los jugadores han muerto...!"),
      respawntext("Reapareciendo en "),
      secondstext("Segundos...") {}

// ----- Creation -------------------------------------------------------------------------------

void RoomManager::OnCreate() {
  net::NetClient& client = world().net();
  if (!client.IsConnected() && !client.Reconnecting()) {
    // Started on its own (--scene, say): a map is played in a room, which only the lobby or
    // the single-player menu makes.
    world().log().Line("Not in a room: a map is played from the lobby or the single-player menu; back to the menu");
    world().scenes().LoadScene("MENU");
    return;
  }
  // Everything the lobby held back while this scene loaded arrives now, into this scene.
  client.SetMessageQueueRunning(true);
  if (IsEnglish(world().prefs())) {
    wintext = "Objetive Complete, Congratulations...!";
    losertext = "All the players have died...!";
    respawntext = "Respawn in ";
    secondstext = "Seconds...";
  }
  // A link that dropped while the map loaded: the match starts once the room has this client
  // back (OnFrame), or ends with it (OnDisconnected).
  if (client.Reconnecting()) {
    enterWhenBack_ = true;
    return;
  }
  EnterMatch();
}

void RoomManager::EnterMatch() {
  net::NetClient& client = world().net();
  NetBridge& bridge = world().netBridge();
  if (bridge.IsMine(object()) && client.IsMasterClient()) {
    ReadHostSettings();
    if (gameMode == wire::kMassacre) {
      playerAvatar = Ref<SceneObject>(
          bridge.Instantiate(wire::kPlayerEnemy, PositionOf(enemyspawn1), RotationOf(enemyspawn1)));
      if (bloodhud) world().Destroy(bloodhud.get());
      StripHudForEnemy();
      DestroyPickUpSpawners();
      return;
    }
    playerAvatar = Ref<SceneObject>(SpawnPlayer());
    CreateNpcs();
    return;
  }
  ReadRoomSettings();
  playerAvatar = Ref<SceneObject>(SpawnPlayer());
}

void RoomManager::ReadHostSettings() {
  const PreferenceStore& prefs = world().prefs();
  difficulty = prefs.GetInt(PrefKeys::Difficulty);
  ambient = prefs.GetInt(PrefKeys::AmbientType);
  gameMode = prefs.GetString(PrefKeys::GameMode);
}

void RoomManager::ReadRoomSettings() {
  const net::NetClient& client = world().net();
  difficulty = IntProperty(client, wire::kDifficulty, 0);
  ambient = IntProperty(client, wire::kAmbient, 0);
  gameMode = StringProperty(client, wire::kGameMode);
}

void RoomManager::CreateNpcs() {
  const std::string mapName = MapName();
  const std::array<Ref<SceneObject>*, 5> spawns = {&enemyspawn1, &enemyspawn2, &enemyspawn3, &enemyspawn4,
                                                   &enemyspawn5};
  const std::array<Ref<SceneObject>*, 5> npcs = {&npc1, &npc2, &npc3, &npc4, &npc5};
  const glm::quat noRotation(1.0f, 0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < spawns.size(); ++i) {
    const char* name = mapName == "Halloween" ? kHalloweenNpcs[i] : wire::kNpcs[i];
    if (!name) continue;
    *npcs[i] = Ref<SceneObject>(world().netBridge().InstantiateRoomObject(name, PositionOf(*spawns[i]), noRotation));
  }
}

void RoomManager::StripHudForEnemy() {
  TouchPadManagerOnline* hud = touchpad.get();
  if (!hud) return;
  if (hud->weaponcharger) hud->weaponcharger->SetActive(false);
  if (hud->getbanana) hud->getbanana->SetActive(false);
  if (hud->flashlight) hud->flashlight->object().SetActive(false);
  if (hud->stats) hud->stats->object().SetActive(false);
  if (hud->weapon) hud->weapon->sprite = ChnsawIcon;
}

// ----- Before the first frame: the in-match graphics settings ---------------------------------

void RoomManager::OnStart() {
  const PreferenceStore& prefs = world().prefs();
  if (quality) quality->value = GetIntOr(prefs, PrefKeys::QualitySettings, 4);
  PPSSettingsValue = GetIntOr(prefs, PrefKeys::PPS, 1);
  if (PPSSettings && PPSSettingsValue == 1) PPSSettings->isOn = false;
  if (PPSSettings && PPSSettingsValue == 0) PPSSettings->isOn = true;
}

// ----- Each frame -----------------------------------------------------------------------------

void RoomManager::OnFrame() {
  if (PPSSettings) PPSSettingsValue = PPSSettings->isOn ? 0 : 1;
  if (enterWhenBack_) {
    if (!world().net().InRoom()) return;
    enterWhenBack_ = false;
    EnterMatch();
  }
  // While the chat is open it holds the controls, and "Cancel" is the chat's.
  const bool chatOpen = m_chat && m_chat->isChat;
  if (!chatOpen && world().input().GetButtonDown("Cancel")) {
    isPause = !isPause;
    Back();
  }
  if (!chatOpen) ApplyPause();
  const bool anyPlayer = world().FindObjectWithTag("Player") != nullptr;
  if (!playerAvatar && !respawn && anyPlayer && !IsMassacreMaster()) {
    respawn = true;
    respawnRoutine_ = StartRoutine(RespawnPlayer());
    ResetPickUps();
  }
  // Defeat: no player is left. In a Massacre room the dead count down to their respawn while
  // a teammate lives, so the creature has caught them all only when no player has been back
  // for longer than a countdown takes; then the match ends for everyone, the creature too.
  if (anyPlayer) preySeen_ = true;
  noPlayerFor_ = anyPlayer ? 0.0f : noPlayerFor_ + world().time().deltaTime;
  // (By then a respawn this client still waits for cannot come either.)
  const bool lost = gameMode != wire::kMassacre
                        ? !playerAvatar && !respawn
                        : preySeen_ && noPlayerFor_ > kAllCaughtSeconds && (!playerAvatar || IsMassacreMaster());
  if (!anyPlayer && lost) {
    respawn = false;
    StartRoutine(EndMap());
  }
  if (!world().FindObjectWithTag("banana")) StartRoutine(WinMap());
}

void RoomManager::ApplyPause() {
  if (pause) pause->SetActive(isPause);
  if (crosshair) crosshair->SetActive(!isPause);
  // While the client reconnects its avatar stands still: nothing it did would reach the room.
  const bool playing = !isPause && !world().net().Reconnecting();
  if (SceneObject* avatar = playerAvatar.get()) PlayerControl::SetOnline(*avatar, playing);
  // On a PC the mouse turns the view while playing; the pause menu, and a touch HUD worked
  // with the mouse, need the pointer instead.
  const bool mouseLook = !isPause && !world().input().touchHud;
  world().display().cursorLock = mouseLook ? CursorLock::Locked : CursorLock::None;
  world().display().cursorVisible = !mouseLook;
}

std::string RoomManager::MapName() const {
  const net::NetClient& client = world().net();
  return client.OfflineMode() ? world().scenes().ActiveSceneName() : StringProperty(client, wire::kMapName);
}

RoomManager* RoomManager::Find(const World& world) {
  SceneObject* holder = world.FindObject("RoomManager");
  return holder ? holder->GetComponent<RoomManager>() : nullptr;
}

bool RoomManager::IsMassacreMaster() const {
  return gameMode == wire::kMassacre && world().net().IsMasterClient();
}

void RoomManager::OnFixedStep() {
  // A new master client of a Massacre room still has a "Player": he becomes the enemy. So
  // does one who was dead when the role came to him (the master never respawns as a
  // "Player", so he would stay dead and the room would have no creature).
  if (!IsMassacreMaster() || (playerAvatar && playerAvatar->tag == "NPC")) return;
  if (!playerAvatar) {
    StopRespawn();
    if (SceneObject* camera = world().FindObject(PlayerHealth::kDeathCameraName)) world().Destroy(camera);
    if (progresstext) progresstext->SetEnabled(false);
  }
  SpawnPlayerEnemy();
}

void RoomManager::SpawnPlayerEnemy() {
  NetBridge& bridge = world().netBridge();
  if (playerAvatar) bridge.Destroy(playerAvatar.get());
  playerAvatar = Ref<SceneObject>(bridge.Instantiate(wire::kPlayerEnemy, PositionOf(enemyspawn1), RotationOf(enemyspawn1)));
  if (Stats) Stats->Play("close");
  StripHudForEnemy();
  ResetPickUps();
  DestroyPickUpSpawners();
}

// The regenerated enemy picks nothing up.
void RoomManager::DestroyPickUpSpawners() {
  for (PickUpSpawn* spawner : {battery.get(), weapon.get()})
    if (spawner) world().Destroy(&spawner->object());
}

void RoomManager::ResetPickUps() {
  for (PickUpSpawn* spawner : {weapon.get(), battery.get()})
    if (spawner) spawner->Reset();
}

// ----- Respawn and the end of the match -------------------------------------------------------

Routine RoomManager::RespawnPlayer() {
  if (bloodhud) bloodhud->SetActive(false);
  if (!world().FindObjectWithTag("Player")) co_return;
  respawn = true;
  if (progresstext) progresstext->SetEnabled(true);
  for (int n = 5; n >= 1; --n) {
    if (progresstext) progresstext->text = respawntext + std::to_string(n) + " " + secondstext;
    co_await WaitSeconds(1.0f);
  }
  if (SceneObject* camera = world().FindObject(PlayerHealth::kDeathCameraName)) world().Destroy(camera);
  playerAvatar = Ref<SceneObject>(SpawnPlayer());
  respawn = false;
  if (progresstext) {
    progresstext->text.clear();
    progresstext->SetEnabled(false);
  }
}

SceneObject* RoomManager::SpawnPlayer() {
  const SceneObject* at = PlayerSpawnPoint();
  SceneObject* avatar = world().netBridge().Instantiate(wire::kPlayer, at ? at->Position() : glm::vec3(0.0f),
                                                         at ? at->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (StatsPanel* stats = StatsPanel::Find(world())) stats->PlayerSpawned();
  return avatar;
}

// Outside Massacre everyone starts together at `playerspawn`.
const SceneObject* RoomManager::PlayerSpawnPoint() const {
  if (gameMode != wire::kMassacre || playerspawns.empty()) return playerspawn.get();
  std::vector<const SceneObject*> points;
  for (const Ref<SceneObject>& ref : playerspawns)
    if (ref) points.push_back(ref.get());
  if (points.empty()) return playerspawn.get();
  auto positions = [](const auto& objects) {
    std::vector<glm::vec3> at;
    for (const SceneObject* o : objects) at.push_back(o->Position());
    return at;
  };
  return points[MassacreSpawn::Choose(positions(points), positions(world().FindObjectsWithTag("NPC")),
                                      positions(world().FindObjectsWithTag("banana")))];
}

void RoomManager::StopRespawn() {
  respawn = false;
  if (respawnRoutine_) StopRoutine(respawnRoutine_);
  respawnRoutine_ = {};
}

Routine RoomManager::EndMap() {
  StopRespawn();
  if (progresstext) {
    progresstext->SetEnabled(true);
    progresstext->text = losertext;
  }
  // Alone offline, the five seconds before the menu show what the player did.
  if (world().net().OfflineMode() && Stats) Stats->Play("Open");
  co_await WaitSeconds(5.0f);
  if (world().net().InRoom()) world().net().LeaveRoom();
}

Routine RoomManager::WinMap() {
  StopRespawn();
  if (progresstext) {
    progresstext->SetEnabled(true);
    progresstext->text = wintext;
  }
  co_await WaitSeconds(5.0f);
  net::NetClient& client = world().net();
  if (!client.InRoom()) co_return;  // an earlier copy has already left
  if (!client.OfflineMode()) {
    client.SetRoomOpen(false);
    client.SetRoomVisible(false);
  }
  client.LeaveRoom();
}

// ----- Leaving --------------------------------------------------------------------------------

void RoomManager::LeftARoom() { world().net().LeaveRoom(); }

void RoomManager::OnLeftRoom() {
  world().net().SetMessageQueueRunning(false);
  world().net().Disconnect();
  GoToMenu();
}

void RoomManager::OnDisconnected(const std::string& reason) {
  // A disconnect held in the queue from an earlier match is old news once connected again.
  if (world().net().IsConnected()) return;
  world().log().Line("Disconnected from the room service: " + reason);
  // A place that could not be taken again after a drop: back to the lobby of the same server,
  // which says why.
  if (world().net().LastRejoinEnd() != net::NetClient::RejoinEnd::None) {
    if (goingToMenu_) return;
    goingToMenu_ = true;
    StartRoutine(LoadMap("Conexion"));
    return;
  }
  GoToMenu();
}

void RoomManager::GoToMenu() {
  if (goingToMenu_) return;  // leaving disconnects too: one trip to the menu is enough
  goingToMenu_ = true;
  StartRoutine(LoadMap("MENU"));
}

Routine RoomManager::LoadMap(std::string LevelName) { co_await LoadMapInBackground(world(), std::move(LevelName)); }

// ----- The pause menu and its graphics settings -----------------------------------------------

void RoomManager::QualityMenu() {
  if (main) main->SetActive(false);
  if (graphics) graphics->SetActive(true);
}

void RoomManager::Back() {
  // Leaving the settings page unsaved (its Back, or the pause key) puts back what was kept.
  if (SceneObject* page = graphics.get(); page && page->ActiveInHierarchy())
    if (SettingsPanel* settingsPage = page->GetComponent<SettingsPanel>()) settingsPage->Discard();
  if (main) main->SetActive(true);
  if (graphics) graphics->SetActive(false);
}


void RoomManager::Quality(int gr) { world().display().SetQualityLevel(gr); }

void RoomManager::SaveOptions() {
  PreferenceStore& prefs = world().prefs();
  if (quality) prefs.SetInt(PrefKeys::QualitySettings, quality->value);
  prefs.SetInt(PrefKeys::PPS, PPSSettingsValue);
}

DM_REGISTER_COMPONENT(RoomManager)

}  // namespace dm
