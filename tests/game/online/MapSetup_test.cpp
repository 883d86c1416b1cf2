// The map scene's own pieces in the offline match: the ambience preset one frame after the
// start, the bananas and their counter, the local pickup drops, and the avatar's body poses.

#include <gtest/gtest.h>

#include <optional>

#include "OnlineWorlds.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/NetBridge.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/online/ObjetiveManager.h"
#include "game/online/PickUpSpawn.h"
#include "game/online/RoomManager.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/PlayerAnimatorControllerOffline.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

// Plays an offline match in a single simulated world and checks what the map scene sets up and how
// it reacts to the avatar. Start writes the match preferences, switches the net to offline mode,
// creates a room, loads the map and runs one frame before it reads the avatar from the manager. A
// test with further preferences writes them before Start. After that it moves the avatar or
// presses buttons, lets frames or seconds pass, and reads the outcome from scene objects and from
// the manager Start kept. The body pose test at the end builds its own bare world instead.
class MapSetup : public ::testing::Test {
 protected:
  MapSetup() : net(1) {}

  // The return type has to stay void, because the ASSERT macros inside leave the function with a
  // plain return.
  void Start(const std::string& map, int ambience = 0) {
    World& w = world();
    w.prefs().SetString(PrefKeys::GameMode, "Classic");
    w.prefs().SetInt(PrefKeys::Difficulty, 0);
    w.prefs().SetInt(PrefKeys::AmbientType, ambience);
    w.net().SetOfflineMode(true);
    w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
    ASSERT_EQ(w.scenes().LoadSceneNow(map), "");
    manager = w.FindComponent<RoomManager>();
    net.Frames(1);
    avatar = manager->playerAvatar.get();
    ASSERT_NE(avatar, nullptr);
  }
  World& world() { return net[0]; }
  std::string Counter() { return world().FindObject("objetivetext")->GetComponent<Text>()->text; }
  // Two frames pass in each tap, one with the button down and one with it up, so the next tap is a
  // fresh press again.
  void Tap(const char* button) {
    world().input().SetButton(button, true);
    net.Frames(1);
    world().input().SetButton(button, false);
    net.Frames(1);
  }
  // Puts the avatar on a banana's spot and lets the physics see it there.
  void StandAt(SceneObject& banana) {
    avatar->SetPosition(banana.Position() + glm::vec3(0, 0.5f, 0));
    net.Frames(3);
  }

  OnlineWorlds net;
  RoomManager* manager = nullptr;
  SceneObject* avatar = nullptr;
};

// ----- The ambience preset ----------------------------------------------------------------------

struct AmbienceCase {
  int ambience;
  // When empty, the preference is left unwritten, so that case checks what the game does without
  // one.
  std::optional<int> pps;
  float fogDensity;
  const char* sky;
  float sun;
  const char* profile;
  int soundOn;  // which of the two ambience sound objects plays
};

class Ambience : public MapSetup, public ::testing::WithParamInterface<AmbienceCase> {};

TEST_P(Ambience, ReachesTheDisplayOneFrameAfterTheStart) {
  const AmbienceCase& c = GetParam();
  if (c.pps) world().prefs().SetInt(PrefKeys::PPS, *c.pps);
  Start("Wiki", c.ambience);
  // Start has already run one frame after loading, so this is the second, by which the preset must
  // have reached the display.
  net.Frames(1);
  const RenderSettings& render = world().display().renderSettings;
  EXPECT_TRUE(render.fog);
  EXPECT_FLOAT_EQ(render.fogDensity, c.fogDensity);
  EXPECT_EQ(render.skybox, c.sky);
  EXPECT_FLOAT_EQ(manager->sun->intensity, c.sun);
  for (const char* camera : {"Main Camera", "Overlay Camera"})
    EXPECT_EQ(world().FindObject(camera)->GetComponent<PostProcessing>()->profile.Name(), c.profile) << camera;
  // Exactly one of the two sounds may play: with soundOn 1 the first must be inactive and the
  // second active.
  EXPECT_EQ(manager->ambientsound[0]->ActiveSelf(), c.soundOn == 0);
  EXPECT_EQ(manager->ambientsound[1]->ActiveSelf(), c.soundOn == 1);
}

// The ambience picks the sky and the ending of the profile name, PPS picks full or lite: 3 with
// PPS 1 gives sky_bloody and pp_lite_bloody, while 2 with PPS 0 gives pp_full_night.
INSTANTIATE_TEST_SUITE_P(
    Presets, Ambience,
    ::testing::Values(AmbienceCase{0, std::nullopt, 0.07f, "sky_dusk", 2.0f, "pp_full_dawn", 0},
                      AmbienceCase{2, 0, 0.03f, "sky_blizzard", 0.6f, "pp_full_night", 1},
                      AmbienceCase{3, 1, 0.04f, "sky_bloody", 0.6f, "pp_lite_bloody", 1},
                      AmbienceCase{1, 1, 0.07f, "sky_night", 0.6f, "pp_lite_night", 1}));

// ----- Bananas ----------------------------------------------------------------------------------

TEST_F(MapSetup, ABananaTakenWithGetGoesTwoSecondsLaterAndTheCounterFollows) {
  Start("Wiki");
  // The number comes from the loaded map, so adding bananas there doesn't break the test. At least
  // two are needed, or taking one would already complete the objective.
  const size_t bananas = world().FindObjectsWithTag("banana").size();
  ASSERT_GT(bananas, 1u);
  EXPECT_EQ(Counter(), "Obtener " + std::to_string(bananas) + " Bananas ");
  // "Get" away from every banana bends nothing.
  auto* body = avatar->GetComponent<PlayerAnimatorController>();
  Tap("Get");
  EXPECT_FALSE(body->isbend);

  // A Ref turns false once its object is destroyed, which the checks below rely on; a raw pointer
  // could not tell.
  Ref<SceneObject> banana(world().FindObjectWithTag("banana"));
  StandAt(*banana);
  EXPECT_TRUE(body->isobjetive);
  Tap("Get");
  EXPECT_TRUE(body->isbend) << "taking bends the body";
  // The checks at about 1.5 and 2.5 seconds leave half a second on either side of the 2 second
  // removal.
  net.Seconds(1.5f);
  EXPECT_TRUE(banana) << "still there before 2 seconds";
  net.Seconds(1.0f);
  EXPECT_FALSE(banana);
  EXPECT_EQ(Counter(), "Obtener " + std::to_string(bananas - 1) + " Bananas ");
}

TEST_F(MapSetup, TheLastBananaShowsZeroAndTheVictory) {
  world().prefs().SetInt(PrefKeys::LanguajeID, 1);
  Start("Halloween");
  std::vector<SceneObject*> all = world().FindObjectsWithTag("banana");
  // Index 0 is spared, and it is the one pointer in the list that may still be used after this
  // loop.
  for (size_t i = 1; i < all.size(); ++i) world().netBridge().Destroy(all[i]);
  net.Frames(2);
  EXPECT_EQ(Counter(), "Get 1 Bananas ");
  StandAt(*all[0]);
  Tap("Get");
  net.Seconds(2.5f);
  EXPECT_EQ(Counter(), "Get 0 Bananas ");
  EXPECT_EQ(manager->progresstext->text, "Objetive Complete, Congratulations...!");
}

// ----- Local pickup drops -------------------------------------------------------------------------

TEST_F(MapSetup, PickUpsDropLocallyAndARespawnClearsThemAndStartsOver) {
  Start("SnowMap");
  PickUpSpawn* batteries = manager->battery.get();
  ASSERT_NE(batteries, nullptr);
  // The 3.5 seconds below hold three intervals of 1 second but the amount allows two drops, so
  // finding exactly two also shows that the spawner stops at zero.
  batteries->totseconds = 1.0f;
  batteries->maxAmount = 2;
  batteries->amount = 2;
  net.Seconds(3.5f);
  EXPECT_EQ(batteries->amount, 0);
  const std::vector<SceneObject*> dropped = world().FindObjectsWithTag(batteries->Objtag);
  ASSERT_EQ(dropped.size(), 2u);
  for (SceneObject* d : dropped) {
    bool atAPoint = false;
    // The comparison is exact, so a drop has to take over a point's position unchanged. Two drops
    // on the same point would pass.
    for (const Ref<SceneObject>& p : batteries->positions) atAPoint = atAPoint || d->Position() == p->Position();
    EXPECT_TRUE(atAPoint);
  }
  batteries->Reset();
  // One frame is far shorter than the 1 second interval, so no new drop can have lowered the
  // amount again.
  net.Frames(1);
  EXPECT_TRUE(world().FindObjectsWithTag(batteries->Objtag).empty());
  EXPECT_EQ(batteries->amount, 2);
}

TEST_F(MapSetup, APlayerWithTheKnifeGetsNoMagazineDrops) {
  world().prefs().SetInt(PrefKeys::WeaponType, 1);
  Start("Wiki");
  EXPECT_FALSE(manager->weapon) << "the magazine spawner removed itself";
  EXPECT_TRUE(manager->battery);
}

// ----- The body's poses ---------------------------------------------------------------------------

TEST(PlayerAnimatorOffline, FireDuringAnAttackStartsAnotherAtOnceAndTheFlagsEndByTheirCalls) {
  OnlineWorlds net(1);
  World& w = net[0];
  SceneObject& player = w.CreateObject("Player");
  auto& body = player.AddComponent<PlayerAnimatorControllerOffline>();
  auto tap = [&](const char* button) {
    w.input().SetButton(button, true);
    net.Frames(1);
    w.input().SetButton(button, false);
    net.Frames(1);
  };
  tap("Fire1");
  EXPECT_TRUE(body.attacked);
  EXPECT_TRUE(body.IsCallPending("NoAttack"));
  // The second press comes about 1 second after the first and the last check at about 4.5.
  // NoAttack is due at 4, counted from the first press; had the second press restarted the delay,
  // it would come at 5 and the flag would still be set.
  net.Seconds(1.0f);
  tap("Fire1");  // a second attack while the first runs
  EXPECT_TRUE(body.attacked);
  net.Seconds(3.5f);
  EXPECT_FALSE(body.attacked) << "NoAttack 4 seconds after the first press";
  tap("Get");
  EXPECT_FALSE(body.isbend) << "nothing to take here";
}

}  // namespace
}  // namespace dm
