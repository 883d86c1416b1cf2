// Player health in the offline match (the online component with this client owning the
// avatar), its copies on another client, and the campaign twin.

#include <gtest/gtest.h>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/ScreenBlur.h"
#include "engine/scene/NetBridge.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/online/OnlineWorlds.h"
#include "game/online/RoomManager.h"
#include "game/player/HealthRules.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerHealthOffline.h"

namespace dm {
namespace {

using testing::OnlineWorlds;

// Runs one client in an offline room, so the avatar that RoomManager spawns is owned here and its
// PlayerHealth does the owner's work. Tests write the component's public fields, step frames, then
// read the result from the scene: the label, the blur, the panel, or the avatar being gone.
class PlayerHealthTest : public ::testing::Test {
 protected:
  PlayerHealthTest() : net(1) {}

  // The order matters: the mode and the offline room must exist before the map scene loads, and
  // the avatar is looked up after a frame has run. A failed ASSERT leaves SetUp at once, so the
  // pointers below it stay null.
  void SetUp() override {
    World& w = world();
    w.prefs().SetString(PrefKeys::GameMode, "Classic");
    w.net().SetOfflineMode(true);
    w.net().CreateRoom("SinglePlayer", net::RoomOptions{});
    ASSERT_EQ(w.scenes().LoadSceneNow("Wiki"), "");
    manager = w.FindComponent<RoomManager>();
    net.Frames(1);
    ASSERT_TRUE(manager->playerAvatar);
    player = manager->playerAvatar.get();
    playerRef = Ref<SceneObject>(player);
    health = player->GetComponent<PlayerHealth>();
    // A teammate keeps the match going after a death.
    w.CreateObject("Teammate").tag = "Player";
  }
  World& world() { return net[0]; }
  std::string Label() { return world().FindObject("Health")->GetComponent<Text>()->text; }
  // Writes the fields directly instead of calling TakeHit, so the health drops even while spawn
  // protection lasts. The component reacts to the hit when the next frame runs, so callers must
  // step before checking anything but the health.
  void Hit(float damage, DeadTypes cause = DeadTypes::none) {
    health->health -= damage;
    health->collision = true;
    health->spawnDeathsPogrels = cause;
  }
  // The frame with the button up is needed: without it a second call would look like one long hold
  // instead of a new press.
  void TapStats() {
    world().input().SetButton("Stats", true);
    net.Frames(1);
    world().input().SetButton("Stats", false);
    net.Frames(1);
  }
  // Asked through a reference taken while the avatar lived: the pointer may be freed by now.
  bool PlayerGone() { return !playerRef; }

  OnlineWorlds net;
  RoomManager* manager = nullptr;
  SceneObject* player = nullptr;
  Ref<SceneObject> playerRef;
  PlayerHealth* health = nullptr;
};

// Display and death use different values: 0.4 reads as 0 on the label but the player lives, and he
// dies once the health itself is 0.
TEST_F(PlayerHealthTest, TheLabelShowsWholeHealthAndExactlyZeroKills) {
  EXPECT_EQ(health->health, 100.0f);
  EXPECT_EQ(Label(), "Vida: 100");
  health->health = 0.4f;
  net.Frames(1);
  EXPECT_EQ(Label(), "Vida: 0");
  EXPECT_FALSE(PlayerGone());
  health->health = 0.0f;
  net.Frames(1);
  EXPECT_TRUE(PlayerGone());
}

TEST_F(PlayerHealthTest, ABlowPastZeroShowsZeroNotANegativeNumber) {
  health->health = -9.0f;
  net.Frames(1);
  EXPECT_EQ(Label(), "Vida: 0");
  EXPECT_TRUE(PlayerGone());
}

// A blow of 100 would kill from full health, so surviving it shows that TakeHit was refused. The
// final blow is read back with no frame between, because TakeHit subtracts at once and a frame of
// regeneration would blur the exact 30.
TEST_F(PlayerHealthTest, NoBlowLandsWhileTheSpawnProtectionLasts) {
  ASSERT_GT(health->protection, 0.0f) << "the avatar template protects a player who appears";
  Text* shown = world().FindObject(PlayerHealth::kProtectionLabel)->GetComponent<Text>();
  net.Frames(1);
  EXPECT_TRUE(shown->IsEnabled());
  health->TakeHit(100.0f, DeadTypes::knife, player->Position());
  net.Frames(2);
  EXPECT_FALSE(PlayerGone());
  EXPECT_FLOAT_EQ(health->health, health->maxHealth);
  ASSERT_TRUE(net.FramesUntil([&] { return !health->IsProtected(); }, 600));
  net.Frames(1);
  EXPECT_FALSE(shown->IsEnabled()) << "the countdown goes with the protection";
  health->TakeHit(30.0f, DeadTypes::knife, player->Position());
  EXPECT_FLOAT_EQ(health->health, health->maxHealth - 30.0f);
}

// Each round waits for attacked to clear, so the next hit starts a new effect with the new
// setting. At 0 the blur is still enabled but has strength 0. The three hits take 15 in all, so
// the player survives the loop.
TEST_F(PlayerHealthTest, TheHurtBlurIsBoundedAndFollowsTheSetting) {
  health->protection = 0.0f;
  ScreenBlur* blur = health->blur.get();
  ASSERT_NE(blur, nullptr);
  for (float setting : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(setting);
    world().prefs().SetFloat(PrefKeys::HurtEffect, setting);
    Hit(5.0f);
    net.Frames(2);
    EXPECT_TRUE(blur->IsEnabled());
    EXPECT_FLOAT_EQ(blur->strength, HealthRules::kMaxHurtBlur * setting);
    EXPECT_LT(blur->strength, 1.0f) << "the player still sees through it";
    ASSERT_TRUE(net.FramesUntil([&] { return !health->attacked; }, 400));
  }
}

TEST_F(PlayerHealthTest, TheLabelIsEnglishWhenTheLanguageIs1) {
  world().prefs().SetInt(PrefKeys::LanguajeID, 1);
  health->health = 57.4f;
  net.Frames(1);
  EXPECT_EQ(Label(), "Health: 57");
}

// From 50, fifty seconds at 0.5 give 75. The next 51 seconds would give 100.5, so the exact 100
// proves the clamp, and the last five seconds show that it holds.
TEST_F(PlayerHealthTest, HealthRegeneratesHalfAPointASecondUpToItsCeiling) {
  health->health = 50.0f;
  net.Seconds(50);
  EXPECT_NEAR(health->health, 75.0f, 0.05f);
  net.Seconds(51);
  EXPECT_EQ(health->health, 100.0f);
  net.Seconds(5);
  EXPECT_EQ(health->health, 100.0f);
}

// The first hit starts an effect and the two that land during it leave a single repeat between
// them, so three hits give two effects, not three. Sound and camera animation must agree with that
// count.
TEST_F(PlayerHealthTest, HitsWithinThreeSecondsGiveOneMoreHurtEffectAndNoMore) {
  auto* blur = player->FindChild("Camera")->GetComponent<ScreenBlur>();
  auto* sound = player->GetComponent<AudioSource>();
  int effects = 0;
  bool wasAttacked = false;
  // Counts an effect on each change of attacked from false to true, which is why it must look
  // after every single frame. wasAttacked lives outside the lambda so that an effect running
  // across two calls is not counted twice.
  auto watch = [&](float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / OnlineWorlds::kFrame); ++f) {
      net.Frames(1);
      if (health->attacked && !wasAttacked) ++effects;
      EXPECT_EQ(blur->IsEnabled(), health->attacked);
      wasAttacked = health->attacked;
    }
  };
  for (int i = 0; i < 3; ++i) {
    Hit(10);
    watch(0.3f);
  }
  EXPECT_EQ(effects, 1);
  EXPECT_EQ(sound->playCount(), 1);
  // Regeneration over the 0.9 seconds watched adds at most 0.45, which the tolerance of 0.5
  // covers.
  EXPECT_NEAR(health->health, 70.0f, 0.5f) << "every hit still takes its health";
  watch(10);
  EXPECT_EQ(effects, 2);
  EXPECT_EQ(sound->playCount(), 2);
  EXPECT_FALSE(blur->IsEnabled());
  auto* camera = player->FindChild("Camera")->GetComponent<LegacyAnimation>();
  EXPECT_EQ(camera->State("defaultattack")->plays, 2);
}

struct DeathCase {
  DeadTypes cause;
  const char* pogrel;  // nullptr: none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the parameter with it;
// otherwise the struct would appear as raw bytes.
void PrintTo(const DeathCase& c, std::ostream* os) { *os << (c.pogrel ? c.pogrel : "none"); }

// PlayerHealthTest already derives from Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DeathByCause : public PlayerHealthTest, public ::testing::WithParamInterface<DeathCase> {};

// The death camera point is a child of the avatar, so its position is read after the move and
// before the fatal frame destroys it. Every pogrel name is looked up, so an extra body of the
// wrong kind fails as well as a missing one.
TEST_P(DeathByCause, TurnsThePlayerIntoThePogrelOfTheCause) {
  player->SetPosition({3, 1, 4});
  const glm::vec3 cameraAt = player->FindChild("DeathCameraPoint")->Position();
  Hit(150, GetParam().cause);
  net.Frames(1);
  EXPECT_TRUE(PlayerGone());
  const char* pogrels[] = {"Knife Pogrel", "Saw Pogrel", "Burned Pogrel"};
  for (const char* name : pogrels) {
    SceneObject* p = world().FindObject(name);
    // The null check must come first, since building a std::string from nullptr is undefined.
    const bool expected = GetParam().pogrel && std::string(GetParam().pogrel) == name;
    ASSERT_EQ(p != nullptr, expected) << name;
    if (p) {
      EXPECT_LT(glm::distance(p->Position(), glm::vec3(3, 1, 4)), 1e-3f) << "where the body came to rest";
    }
  }
  SceneObject* camera = world().FindObject(PlayerHealth::kDeathCameraName);
  ASSERT_EQ(camera != nullptr, GetParam().pogrel != nullptr);
  if (camera) {
    EXPECT_LT(glm::distance(camera->Position(), cameraAt), 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Causes, DeathByCause,
                         ::testing::Values(DeathCase{DeadTypes::knife, "Knife Pogrel"},
                                           DeathCase{DeadTypes::chainsaw, "Saw Pogrel"},
                                           DeathCase{DeadTypes::torchfire, "Burned Pogrel"},
                                           DeathCase{DeadTypes::none, nullptr}));

// The button toggles stats, so the first tap opens and the second closes. With the component
// inactive a third tap must leave the flag false, yet the health check still runs.
TEST_F(PlayerHealthTest, TheStatsButtonOpensAndClosesThePanelOnlyWhileActive) {
  auto* panel = world().FindObject("Stats")->GetComponent<LegacyAnimation>();
  TapStats();
  EXPECT_TRUE(health->stats);
  EXPECT_TRUE(panel->IsPlaying("Open"));
  TapStats();
  EXPECT_FALSE(health->stats);
  EXPECT_TRUE(panel->IsPlaying("close"));
  health->SetIsActive(false);
  manager->isPause = true;  // holds the control set off, as the pause menu does
  TapStats();
  EXPECT_FALSE(health->stats);
  Hit(100, DeadTypes::knife);
  net.Frames(1);
  EXPECT_TRUE(PlayerGone()) << "damage still kills while control is away";
}

// The guest holds two avatars, its own and a copy of the host's. Regeneration would lift the copy
// from 50 to 51 in two seconds, so an exact 50 shows that it is left alone, and at 0 it must still
// be in the scene.
TEST(PlayerHealthCopies, OnlyTheOwnersCopyRegeneratesAndDies) {
  OnlineWorlds net(2);
  World& host = net[0];
  World& guest = net[1];
  for (World* w : {&host, &guest}) {
    w->net().ConnectUsingSettings("v1.5");
    ASSERT_TRUE(net.FramesUntil([&] { return w->net().IsConnectedAndReady(); }));
  }
  host.prefs().SetString(PrefKeys::GameMode, "Classic");
  host.net().CreateRoom("R", net::RoomOptions{});
  ASSERT_TRUE(net.FramesUntil([&] { return host.net().InRoom(); }));
  ASSERT_EQ(host.scenes().LoadSceneNow("Wiki"), "");
  // As the lobby does: the room's messages wait for the map scene.
  guest.net().SetMessageQueueRunning(false);
  guest.net().JoinRoom("R");
  net.Frames(3);
  ASSERT_EQ(guest.scenes().LoadSceneNow("Wiki"), "");
  net.Frames(3);
  PlayerHealth* copy = nullptr;
  // Picks the avatar that the guest does not own, which with two players can be just the host's.
  for (SceneObject* o : guest.FindObjectsWithTag("Player"))
    if (!guest.netBridge().IsMine(*o)) copy = o->GetComponent<PlayerHealth>();
  ASSERT_NE(copy, nullptr);
  copy->health = 50;
  net.Seconds(2);
  EXPECT_EQ(copy->health, 50.0f);
  copy->health = 0;
  net.Frames(2);
  EXPECT_EQ(guest.FindObjectsWithTag("Player").size(), 2u) << "a copy never decides a death";
}

// The campaign twin, on a hand-built scene with the objects it looks for.
class PlayerHealthOfflineTest : public ::testing::Test {
 protected:
  // The label and panel are built before the component because it finds them by name. Retry and
  // Loser start inactive so that a test can see death switch them on, and the closing step lets
  // the first label text be written.
  void SetUp() override {
    SceneObject& label = world.CreateObject("Health");
    label.AddComponent<Text>();
    SceneObject& stats = world.CreateObject("Stats");
    panel = &stats.AddComponent<LegacyAnimation>();
    // Keeps the panel still until the health component plays a clip, so IsPlaying reports its
    // doing alone.
    panel->playAutomatically = false;
    for (const char* clip : {"Open", "close"}) panel->clips.push_back({world.assets().Find("animation", clip)});
    retry = &world.CreateObject("Retry");
    loser = &world.CreateObject("Loser");
    retry->SetActive(false);
    loser->SetActive(false);
    player = &world.CreateObject("CampaignPlayer");
    player->SetPosition({2, 0, 5});
    health = &player->AddComponent<PlayerHealthOffline>();
    health->deathCamera = "Dead";
    health->retrybutton = Ref<SceneObject>(retry);
    health->losertext = Ref<SceneObject>(loser);
    world.Step(0.02f);
  }

  World world;
  LegacyAnimation* panel = nullptr;
  SceneObject *retry = nullptr, *loser = nullptr, *player = nullptr;
  PlayerHealthOffline* health = nullptr;
};

// Unlike the online avatar, which has a separate camera point, the campaign player leaves the
// camera at his own position. Health below zero kills just as zero does, and the stats panel is
// told to close.
TEST_F(PlayerHealthOfflineTest, DeathShowsTheRetryButtonAndACameraWhereHeFell) {
  EXPECT_EQ(world.FindObject("Health")->GetComponent<Text>()->text, "Vida: 100");
  health->spawnDeathsPogrels = DeadTypes::torchfire;
  health->health = -3;
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_TRUE(retry->ActiveSelf());
  EXPECT_TRUE(loser->ActiveSelf());
  EXPECT_TRUE(panel->IsPlaying("close"));
  EXPECT_EQ(world.FindObject("CampaignPlayer"), nullptr);
  SceneObject* camera = world.FindObject("Dead");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->Position(), glm::vec3(2, 0, 5));
}

// No cause is set here, so the retry button must appear without depending on a camera being made.
TEST_F(PlayerHealthOfflineTest, DeathWithNoCauseLeavesNoCamera) {
  health->health = 0;
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_TRUE(retry->ActiveSelf());
  EXPECT_EQ(world.FindObject("Dead"), nullptr);
}

// The step with the button up separates the two presses; playing "close" must also stop "Open".
TEST_F(PlayerHealthOfflineTest, TheStatsPanelOpensAndCloses) {
  world.input().SetButton("Stats", true);
  world.Step(0.02f);
  world.input().SetButton("Stats", false);
  EXPECT_TRUE(panel->IsPlaying("Open"));
  world.Step(0.02f);
  world.input().SetButton("Stats", true);
  world.Step(0.02f);
  EXPECT_FALSE(panel->IsPlaying("Open"));
  EXPECT_TRUE(panel->IsPlaying("close"));
}

}  // namespace
}  // namespace dm
