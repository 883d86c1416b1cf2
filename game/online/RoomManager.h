#pragma once
// The match manager of a map scene, on the object named "RoomManager". Online and in the
// offline match (a local room in which this client is the master and owns everything): it
// resumes the messages the lobby held, reads the match settings, creates this client's avatar
// and, on the master client, the NPCs (or, in a Massacre room, becomes the regenerated enemy),
// runs the pause menu and its graphics settings, counts down respawns, ends the match in
// defeat or victory, and goes back to "MENU" after leaving the room or losing the connection
// (to the lobby when a dropped connection could not take its place in the room again).

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/net/NetListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/common/Match.h"

namespace dm {

class SceneObject;
class Text;
class Light;
class Dropdown;
class Toggle;
class LegacyAnimation;
class TouchPadManagerOnline;
class PickUpSpawn;
class Chat;

class RoomManager : public Component, public net::NetListener, public Match {
  DM_COMPONENT(RoomManager)
 public:
  Ref<Text> progresstext, objetivetext;
  Ref<TouchPadManagerOnline> touchpad;
  Picture ChnsawIcon;
  Ref<SceneObject> playerspawn, enemyspawn1, enemyspawn2, enemyspawn3, enemyspawn4, enemyspawn5;
  // More places a human may come into a Massacre room, spread over the map: he arrives at the
  // one farthest from the creature, so that it cannot wait for him where he appears.
  std::vector<Ref<SceneObject>> playerspawns;
  Ref<SceneObject> playerAvatar;
  Ref<SceneObject> npc1, npc2, npc3, npc4, npc5;
  bool respawn = false;
  bool massacre = false;
  std::string gameMode;
  Ref<SceneObject> bloodhud;
  Ref<LegacyAnimation> Stats;
  int difficulty = 0;
  int ambient = 0;
  std::vector<Ref<SceneObject>> ambientsound;
  Ref<Light> sun;
  bool isPause = false;
  Ref<SceneObject> pause, main, graphics;
  Ref<Dropdown> quality;
  int PPSSettingsValue = 0;
  Ref<Toggle> PPSSettings;
  Ref<SceneObject> crosshair;
  Ref<PickUpSpawn> weapon, battery;
  Ref<Chat> m_chat;

  RoomManager();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnFixedStep() override;

  // Pause menu.
  void Continue() { isPause = false; }
  void QualityMenu();
  void Back();
  void LeftARoom();
  void SaveOptions();
  void Quality(int gr);

  void SpawnPlayerEnemy();
  Routine RespawnPlayer();
  Routine EndMap();
  Routine WinMap();
  Routine LoadMap(std::string LevelName);

  // Match
  int Difficulty() const override { return difficulty; }
  const std::string& Mode() const override { return gameMode; }
  bool IsMassacre() const override { return massacre; }
  std::string MapName() const override;
  SceneObject* Crosshair() const override { return crosshair.get(); }
  // The running map's manager; none outside a map.
  static RoomManager* Find(const World& world);

  // The Massacre master client is the regenerated enemy, with no team of his own to respawn.
  bool IsMassacreMaster() const;

  // Room service events.
  void OnLeftRoom() override;
  void OnDisconnected(const std::string& reason) override;

 private:
  // This client's avatar and, on the master client, the NPCs (or the regenerated enemy).
  void EnterMatch();
  void ReadHostSettings();
  void ReadRoomSettings();
  void CreateNpcs();
  void StripHudForEnemy();
  void ResetPickUps();
  void DestroyPickUpSpawners();
  void ApplyPause();
  void StopRespawn();
  void GoToMenu();
  // Creates this client's "Player" where it should arrive, and starts his statistics' clock.
  SceneObject* SpawnPlayer();
  const SceneObject* PlayerSpawnPoint() const;

  std::string wintext, losertext, respawntext, secondstext;
  RoutineHandle respawnRoutine_;
  bool goingToMenu_ = false;
  bool enterWhenBack_ = false;  // the map loaded while the client was reconnecting
  // A Massacre room's defeat: a "Player" has been in the match, and none has been for a while.
  static constexpr float kAllCaughtSeconds = 6.0f;  // past the 5-second respawn countdown
  bool preySeen_ = false;
  float noPlayerFor_ = 0.0f;
};

}  // namespace dm
