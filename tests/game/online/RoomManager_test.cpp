// The match manager in the offline match: this client is the master and owns everything, as
// after the main menu's single-player start.

#include <gtest/gtest.h>

#include "OnlineWorlds.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/render/ScreenBlur.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/PrefKeys.h"
#include "game/enemies/PogrelRegenerateIA.h"
#include "game/online/RoomManager.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/player/PlayerHealth.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

// Plays whole matches in a single world: it starts a map, forces a death, a victory or a pause,
// steps the frames and reads the manager's text, flags and objects. The start helper fills the
// preferences and opens an offline room before it loads the map, because a map entered without a
// room sends the player back to the menu. After that the tests share the manager pointer, which
// belongs to the loaded scene and is of no use once the menu has replaced it. Time is counted in
// frames of a fiftieth of a second.
class OfflineMatch : public ::testing::Test {
 protected:
  OfflineMatch() : net(1) {}

  void Start(const std::string& map, const std::string& mode = "Classic") {
    World& w = world();
    // Mode, difficulty and ambience go into the store before the map loads; the manager is later
    // expected to hold these same values, 2 and 1 for the numbers.
    w.prefs().SetString(PrefKeys::GameMode, mode);
    w.prefs().SetInt(PrefKeys::Difficulty, 2);
    w.prefs().SetInt(PrefKeys::AmbientType, 1);
    w.net().SetOfflineMode(true);
    w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
    ASSERT_EQ(w.scenes().LoadSceneNow(map), "");
    manager = w.FindComponent<RoomManager>();
    ASSERT_NE(manager, nullptr);
    net.Frames(1);
  }
  World& world() { return net[0]; }
  // The object found is used without a check, so the name must exist in the loaded map.
  glm::vec3 At(const char* name) { return world().FindObject(name)->Position(); }
  // Looked up anew on every call, since death removes the avatar and a respawn makes another; null
  // while there is none.
  PlayerHealth* Health() { return manager->playerAvatar ? manager->playerAvatar->GetComponent<PlayerHealth>() : nullptr; }
  // Stands in for a teammate whose avatar is still alive.
  void AddTeammate() { world().CreateObject("Teammate").tag = "Player"; }
  std::string Progress() { return manager->progresstext->text; }

  OnlineWorlds net;
  RoomManager* manager = nullptr;
};

struct NpcCase {
  const char* map;
  std::array<const char*, 5> npcs;  // at enemyspawn1..5; nullptr: none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of NpcCase.
// Failure messages then name the map instead of dumping the struct's bytes.
void PrintTo(const NpcCase& c, std::ostream* os) { *os << c.map; }

// Takes only the parameter interface, because TestWithParam would bring in a second Test base
// beside the one from OfflineMatch.
class NpcTable : public OfflineMatch, public ::testing::WithParamInterface<NpcCase> {};

TEST_P(NpcTable, TheHostPlacesItsAvatarAndTheMapsNpcs) {
  Start(GetParam().map);
  ASSERT_TRUE(manager->playerAvatar);
  EXPECT_EQ(manager->playerAvatar->name, "Player");
  EXPECT_LT(glm::distance(manager->playerAvatar->Position(), At("playerspawn")), 1e-3f);
  // Slot i, table entry i and spawn point i + 1 belong together: index 3 means npc4, "RodafadNPC"
  // and "enemyspawn4".
  const Ref<SceneObject>* npcs[] = {&manager->npc1, &manager->npc2, &manager->npc3, &manager->npc4, &manager->npc5};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    const char* expected = GetParam().npcs[i];
    if (!expected) {
      EXPECT_FALSE(*npcs[i]);
      continue;
    }
    ASSERT_TRUE(*npcs[i]);
    EXPECT_EQ((*npcs[i])->name, expected);
    EXPECT_EQ((*npcs[i])->tag, "NPC");
    EXPECT_EQ((*npcs[i])->Position(), At(("enemyspawn" + std::to_string(i + 1)).c_str()));
    // It was placed unturned; from its first frame it turns toward the first point of its route.
    EXPECT_TRUE((*npcs[i])->GetComponent<PogrelRegenerateIA>()) << "the NPCs are regenerated pogrels";
  }
  // The total catches NPCs made outside the five slots. Halloween leaves entries two and three of
  // its table empty, hence 3.
  EXPECT_EQ(world().FindObjectsWithTag("NPC").size(), std::string(GetParam().map) == "Halloween" ? 3u : 5u);
  EXPECT_EQ(manager->difficulty, 2);
  EXPECT_EQ(manager->ambient, 1);
  EXPECT_EQ(manager->gameMode, "Classic");
}

constexpr std::array<const char*, 5> kAllNpcs = {"AhiyutNPC", "DuzedNPC", "MattewNPC", "RodafadNPC", "OffaladNPC"};

// The lambda makes the map's name the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, NpcTable,
                         ::testing::Values(NpcCase{"Wiki", kAllNpcs}, NpcCase{"SnowMap", kAllNpcs},
                                           NpcCase{"Underworld", kAllNpcs},
                                           NpcCase{"Halloween", {"AhiyutNPC", nullptr, nullptr, "RodafadNPC", "OffaladNPC"}}),
                         [](const auto& info) { return std::string(info.param.map); });

TEST_F(OfflineMatch, AMassacreHostBecomesTheEnemyWithAStrippedHud) {
  Start("Wiki", "Massacre");
  ASSERT_TRUE(manager->playerAvatar);
  EXPECT_EQ(manager->playerAvatar->name, "PlayerEnemy");
  // Where it was made; it has settled on the ground since, by a hair.
  EXPECT_LT(glm::distance(manager->playerAvatar->Position(), At("enemyspawn1")), 1e-3f);
  EXPECT_TRUE(world().FindObjectsWithTag("Player").empty());
  EXPECT_FALSE(manager->npc1);
  // The one NPC is the host himself: his avatar carries that tag and stands at the first enemy
  // spawn, and the npc1 slot stays empty.
  EXPECT_EQ(world().FindObjectsWithTag("NPC").size(), 1u);
  TouchPadManagerOnline* hud = manager->touchpad.get();
  EXPECT_FALSE(hud->weaponcharger->ActiveSelf());
  EXPECT_FALSE(hud->getbanana->ActiveSelf());
  EXPECT_FALSE(hud->flashlight->object().ActiveSelf());
  EXPECT_FALSE(hud->stats->object().ActiveSelf());
  EXPECT_EQ(hud->weapon->sprite.Name(), "icon_chainsaw");
  // Hidden objects are searched too, so the blood overlay must be gone from the scene, not just
  // switched off.
  EXPECT_EQ(world().FindObjectIncludingInactive("bloodhud"), nullptr);
  // Dead without a team: no respawn and no defeat; the physics step leaves the enemy alone.
  net.Seconds(2);
  EXPECT_EQ(manager->playerAvatar->name, "PlayerEnemy");
  EXPECT_FALSE(manager->respawn);
  EXPECT_EQ(manager->progresstext->text, "");
}

TEST_F(OfflineMatch, ADeadPlayerWithATeammateCountsDownAndReappearsAtTheSpawn) {
  // Language 1 selects the English texts checked below; with nothing stored they are Spanish. It
  // is set before the map starts.
  world().prefs().SetInt(PrefKeys::LanguajeID, 1);
  Start("Wiki");
  // The tag alone makes a teammate. Without another "Player" in the world this death would be a
  // defeat and no countdown would begin.
  AddTeammate();
  manager->playerAvatar->SetPosition({7, 1, 7});
  Health()->spawnDeathsPogrels = DeadTypes::knife;
  Health()->health = 0;
  net.Frames(2);
  EXPECT_FALSE(manager->playerAvatar);
  EXPECT_TRUE(manager->respawn);
  EXPECT_TRUE(manager->progresstext->IsEnabled());
  ASSERT_NE(world().FindObject(PlayerHealth::kDeathCameraName), nullptr);
  // The text shows 5 at once and drops by one after every 50 frames. After "1" has had its second
  // the loop ends, and the avatar must be back within five more frames.
  for (int n = 5; n >= 1; --n) {
    EXPECT_EQ(Progress(), "Respawn in " + std::to_string(n) + " Seconds...");
    net.Seconds(1);
  }
  ASSERT_TRUE(net.FramesUntil([&] { return bool(manager->playerAvatar); }, 5));
  EXPECT_LT(glm::distance(manager->playerAvatar->Position(), At("playerspawn")), 1e-3f);
  EXPECT_FALSE(manager->respawn);
  EXPECT_EQ(Progress(), "");
  EXPECT_FALSE(manager->progresstext->IsEnabled());
  // The death camera is checked one frame after the avatar returns, so its removal may take until
  // then.
  net.Frames(1);
  EXPECT_EQ(world().FindObject(PlayerHealth::kDeathCameraName), nullptr);
}

TEST_F(OfflineMatch, TheCountdownIsSpanishByDefault) {
  Start("Wiki");
  AddTeammate();
  // Health below zero counts as dead just as zero does.
  Health()->health = -5;
  net.Frames(2);
  EXPECT_EQ(Progress(), "Reapareciendo en 5 Segundos...");
}

TEST_F(OfflineMatch, DeathWithNoPlayerLeftIsADefeatThatReturnsToTheMenu) {
  Start("Wiki");
  Health()->health = 0;
  net.Frames(2);
  EXPECT_EQ(Progress(), "¡Todos los jugadores han muerto...!");
  EXPECT_TRUE(manager->progresstext->IsEnabled());
  // The message has to stay readable: after 4.5 seconds the map is still loaded, and the menu must
  // follow within another 200 frames, which is four seconds.
  net.Seconds(4.5f);
  EXPECT_EQ(world().scenes().ActiveSceneName(), "Wiki");
  ASSERT_TRUE(net.FramesUntil([&] { return world().scenes().ActiveSceneName() == "MENU"; }, 200));
  EXPECT_FALSE(world().net().InRoom());
  EXPECT_FALSE(world().net().IsConnected());
  EXPECT_TRUE(world().log().Contains("Loading map: MENU") || world().scenes().ActiveSceneName() == "MENU");
}

TEST_F(OfflineMatch, TheLastBananaWinsAndStopsARunningCountdown) {
  Start("Wiki");
  AddTeammate();
  Health()->health = 0;
  net.Frames(2);
  // The countdown must really be running here, or the later check that it stopped would prove
  // nothing.
  ASSERT_TRUE(manager->respawn);
  for (SceneObject* banana : world().FindObjectsWithTag("banana")) world().Destroy(banana);
  net.Frames(2);
  EXPECT_EQ(Progress(), "¡Objetivo Completo, Felicitaciones...!");
  EXPECT_FALSE(manager->respawn);
  // Long enough for a countdown still running to have replaced the victory text several times.
  net.Seconds(4.5f);
  EXPECT_EQ(Progress(), "¡Objetivo Completo, Felicitaciones...!") << "the countdown does not come back";
  EXPECT_FALSE(manager->playerAvatar);
  ASSERT_TRUE(net.FramesUntil([&] { return world().scenes().ActiveSceneName() == "MENU"; }, 200));
}

TEST_F(OfflineMatch, CancelPausesAndTakesControlAway) {
  Start("Wiki");
  net.Frames(1);
  EXPECT_EQ(world().display().cursorLock, CursorLock::Locked) << "playing: the mouse looks";
  EXPECT_FALSE(world().display().cursorVisible);
  // The button is held for one frame and then released, which makes a single press.
  world().input().SetButton("Cancel", true);
  net.Frames(1);
  world().input().SetButton("Cancel", false);
  EXPECT_TRUE(manager->isPause);
  EXPECT_EQ(world().display().cursorLock, CursorLock::None) << "paused: the pointer works the menu";
  EXPECT_TRUE(world().display().cursorVisible);
  EXPECT_TRUE(manager->pause->ActiveSelf());
  EXPECT_FALSE(manager->crosshair->ActiveSelf());
  EXPECT_FALSE(Health()->IsActive());
  net.Frames(1);
  EXPECT_TRUE(manager->playerAvatar->FindChild("Camera/WeaponCamera")->GetComponent<ScreenBlur>()->IsEnabled())
      << "the paused view is blurred";
  manager->QualityMenu();
  EXPECT_TRUE(manager->graphics->ActiveSelf());
  // Sets the health and keeps the same 50 as the baseline, well below full so that there is room
  // to regenerate.
  const float before = Health()->health = 50;
  net.Seconds(1);
  EXPECT_GT(Health()->health, before) << "health keeps regenerating while paused";
  manager->Continue();
  // The menu and blur are checked after the manager has had frames to act on Continue.
  net.Frames(2);
  EXPECT_FALSE(manager->playerAvatar->FindChild("Camera/WeaponCamera")->GetComponent<ScreenBlur>()->IsEnabled());
  EXPECT_FALSE(manager->pause->ActiveSelf());
  EXPECT_TRUE(manager->crosshair->ActiveSelf());
  EXPECT_TRUE(Health()->IsActive());
  EXPECT_EQ(world().display().cursorLock, CursorLock::Locked);

  // Worked by touch (or the mouse standing in for a finger), the pointer stays free.
  world().input().touchHud = true;
  net.Frames(1);
  EXPECT_EQ(world().display().cursorLock, CursorLock::None);
}

TEST_F(OfflineMatch, GraphicsSettingsStartFromTheStoreAndSave) {
  Start("Wiki");
  EXPECT_EQ(manager->quality->value, 4);
  // The stored number runs opposite to the toggle: 1 goes with off, and switching it on saves 0.
  EXPECT_EQ(manager->PPSSettingsValue, 1);
  EXPECT_FALSE(manager->PPSSettings->isOn);
  manager->PPSSettings->isOn = true;
  // The manager gets a frame to notice the changed toggle before the options are saved.
  net.Frames(1);
  manager->SaveOptions();
  EXPECT_EQ(world().prefs().GetInt(PrefKeys::PPS), 0);
  EXPECT_EQ(world().prefs().GetInt(PrefKeys::QualitySettings), 4);
}

TEST_F(OfflineMatch, AMapEnteredWithoutAConnectionGoesBackToTheMenu) {
  // Loads the map directly, skipping the start helper, so there is neither offline mode nor a
  // room.
  ASSERT_EQ(world().scenes().LoadSceneNow("Wiki"), "");
  net.Frames(1);
  EXPECT_EQ(world().scenes().ActiveSceneName(), "MENU");
}

}  // namespace
}  // namespace dm
