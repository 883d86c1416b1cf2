// The campaign's pause menu: "Cancel" both ways, what it switches off while the world goes on,
// its pages and graphics settings, and leaving by retry (from the checkpoint) or restart.

#include "CampaignScene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/ambience/DayNightCycle.h"
#include "game/campaign/TriggerAct.h"
#include "game/common/PrefKeys.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/PlayerHealthOffline.h"
#include "game/player/PlayerSprintOffline.h"
#include "game/weapons/Police9mm.h"

namespace dm {
namespace {

// The campaign player moves by the keyboard's axes alone: he carries no on-screen stick.
constexpr const char* kAllOn = "1-111111";
// The dash stands in the same place in both strings: what he does not carry is neither on nor off,
// and the comparisons hold it to that too.
constexpr const char* kAllOff = "0-000000";

class PauseMenu : public testing::CampaignScene {
 protected:
  // The scene is loaded with whatever preferences are stored at that moment, then given one frame
  // to start. Tests that need other preferences cannot use this fixture, because they have to
  // store them before the load.
  void SetUp() override {
    Load();
    Frames(1);
  }
  bool Shown(const char* name) { return Find(name)->ActiveSelf(); }
};

TEST_F(PauseMenu, CancelPausesThePlayerButNotTheWorld) {
  auto* sprint = player->GetComponent<PlayerSprintOffline>();
  auto* torch = player->GetComponent<FlashlightOffline>();
  auto* health = player->GetComponent<PlayerHealthOffline>();
  const auto* day = world.FindComponent<DayNightCycle>();
  ASSERT_TRUE(torch->isUse) << "the level starts with the flashlight lit";
  // Sprinting and half health are set by hand, so that the menu has a sprint to end and there is
  // health left to regain.
  sprint->isRun = true;
  health->health = 50;

  Tap("Cancel");
  EXPECT_TRUE(pauseMenu->isPause);
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(Shown("Graphics"));
  EXPECT_FALSE(Shown("Crosshair"));
  EXPECT_EQ(Control(), kAllOff);
  EXPECT_FALSE(sprint->isRun) << "opening the menu ends a sprint";

  // Read after the menu has opened, so the changes measured over the next 2 seconds belong to the
  // paused time alone.
  const float charge = torch->batteryLife, minutes = day->min;
  Seconds(2);
  EXPECT_LT(torch->batteryLife, charge) << "the flashlight drains on";
  EXPECT_GT(health->health, 50) << "health regenerates on";
  EXPECT_GT(day->min, minutes) << "the day goes on";

  // Something else switching a member back on is overruled the next frame.
  player->GetComponent<PlayerSprintOffline>()->SetIsActive(true);
  Frames(1);
  EXPECT_EQ(Control(), kAllOff);

  Tap("Cancel");
  EXPECT_FALSE(pauseMenu->isPause);
  EXPECT_FALSE(Shown("Pause"));
  EXPECT_TRUE(Shown("Crosshair"));
  EXPECT_EQ(Control(), kAllOn);
}

TEST_F(PauseMenu, ZombiesKeepComingWhileItIsOpen) {
  // Arming the trigger directly saves walking the player into its volume; the zombies are there
  // two frames later.
  Find("T_FirstZombies")->GetComponent<TriggerAct>()->isActive = true;
  Frames(2);
  const auto zombies = world.FindObjectsWithTag("Zombie");
  ASSERT_FALSE(zombies.empty());
  Tap("Cancel");
  ASSERT_TRUE(pauseMenu->isPause);
  const glm::vec3 before = zombies.front()->Position();
  Seconds(3);
  EXPECT_GT(glm::distance(zombies.front()->Position(), before), 1.0f);
}

TEST_F(PauseMenu, ItsPagesAndContinue) {
  Tap("Cancel");
  pauseMenu->QualityMenu();
  EXPECT_FALSE(Shown("Main"));
  EXPECT_TRUE(Shown("Graphics"));
  pauseMenu->Back();
  EXPECT_TRUE(Shown("Main"));
  pauseMenu->QualityMenu();
  // The first press closes the menu while the graphics page is showing and the second opens it
  // again. The page must not be remembered between the two.
  Tap("Cancel");
  Tap("Cancel");
  EXPECT_TRUE(Shown("Main")) << "it always opens on its main page";
  EXPECT_FALSE(Shown("Graphics"));
  // Continue, unlike a press of "Cancel" followed by its frame, has no visible effect until the
  // menu next runs. Code that calls it cannot count on the player having control again in the same
  // frame.
  pauseMenu->Continue();
  EXPECT_TRUE(Shown("Pause")) << "closed at its next frame";
  Frames(1);
  EXPECT_FALSE(Shown("Pause"));
  EXPECT_EQ(Control(), kAllOn);
}

TEST_F(PauseMenu, WithThePlayerGoneItStillOpensAndCloses) {
  // From here the fixture's player pointer refers to a destroyed object, so the test looks only at
  // the menu's own objects.
  world.Destroy(player);
  Frames(1);
  Tap("Cancel");
  EXPECT_TRUE(Shown("Pause"));
  Tap("Cancel");
  EXPECT_FALSE(Shown("Pause"));
}

// The name becomes part of the test's name, so it must be made of letters, digits and underscores.
// The function fills the preferences before the scene loads.
struct SettingsCase {
  const char* name;
  std::function<void(PreferenceStore&)> stored;
  int quality;
  bool fullPostProcessing;
};

// Built on the plain scene fixture and not on PauseMenu, whose SetUp would load the level before
// the case could store its preferences.
class PauseSettings : public testing::CampaignScene, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(PauseSettings, TheGraphicsPageShowsWhatIsStored) {
  GetParam().stored(world.prefs());
  Load();
  Frames(1);
  EXPECT_EQ(pauseMenu->quality->value, GetParam().quality);
  EXPECT_EQ(pauseMenu->PPSSettings->isOn, GetParam().fullPostProcessing);
  // The stored number runs opposite to the toggle: 0 is on and 1 is off. "Lite" stores 1 and so
  // shows the toggle off; with nothing stored the toggle is on and the value 0.
  EXPECT_EQ(pauseMenu->PPSSettingsValue, GetParam().fullPostProcessing ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, PauseSettings,
    ::testing::Values(SettingsCase{"Nothing", [](PreferenceStore&) {}, 4, true},
                      SettingsCase{"Lite",
                                   [](PreferenceStore& p) {
                                     p.SetInt("QualitySettings", 2);
                                     p.SetInt("PPS", 1);
                                   },
                                   2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseMenu, SaveOptionsStoresTheControls) {
  pauseMenu->quality->value = 1;
  pauseMenu->PPSSettings->isOn = false;
  // The frame between changing the controls and saving gives the menu the chance to take up their
  // new values.
  Frames(1);
  pauseMenu->SaveOptions();
  EXPECT_EQ(world.prefs().GetInt("QualitySettings"), 1);
  EXPECT_EQ(world.prefs().GetInt("PPS"), 1);
}

// After a save at the first checkpoint, he moves on and spends ammunition.
class AfterASave : public PauseMenu {
 protected:
  // The base SetUp has to come first, since it loads the level that the rest looks into. The
  // player then stands on the checkpoint until it saves. Only after that are the bullets noted,
  // cut to 3, and the player moved off, so a resumed game differs visibly from an unsaved one.
  void SetUp() override {
    PauseMenu::SetUp();
    savedAt = Find("T_Save")->Position();
    player->SetPosition(savedAt);
    Frames(3);
    ASSERT_EQ(world.prefs().GetInt("CurTrigger"), 1);
    saved = manager->colt45->bulletsLeft;
    manager->colt45->bulletsLeft = 3;
    player->SetPosition({436, 4, 120});
  }
  // Serves both ways out that end in the campaign again. Reloading replaces the scene's objects,
  // so the fixture's pointers must be bound anew before a test reads them; the scene's name is
  // checked first because the rebinding looks for the campaign's objects.
  void Leave(void (RoomPauseMenu::*how)()) {
    (pauseMenu->*how)();
    Frames(2);
    ASSERT_EQ(world.scenes().ActiveSceneName(), "Campaña");
    Rebind();
  }
  glm::vec3 savedAt{};
  int saved = 0;
};

TEST_F(AfterASave, RetryResumesFromTheCheckpoint) {
  Leave(&RoomPauseMenu::RetryLevel);
  EXPECT_EQ(manager->CurTrigger, 1);
  EXPECT_TRUE(Find("T_Save")->ActiveSelf());
  // The step that comes before the checkpoint is already caught up, so it is hidden and cannot run
  // again. After a restart the same object is active.
  EXPECT_FALSE(Find("T_FirstObjetive")->ActiveSelf());
  EXPECT_NEAR(player->Position().z, savedAt.z, 0.5f);
  EXPECT_EQ(manager->colt45->bulletsLeft, saved);
  EXPECT_FALSE(pauseMenu->isPause);
}

TEST_F(AfterASave, RestartDeletesTheCheckpointAndStartsOver) {
  Leave(&RoomPauseMenu::ResetLevel);
  // Checks the whole set of campaign keys, since a single leftover could mix an old checkpoint
  // into the new game.
  for (const char* key : PrefKeys::kCampaignWriteOrder) EXPECT_FALSE(world.prefs().HasKey(key)) << key;
  EXPECT_EQ(manager->CurTrigger, 0);
  EXPECT_TRUE(Find("T_FirstObjetive")->ActiveSelf());
  EXPECT_NEAR(player->Position().z, PrefKeys::kDefaultPlayerPosition.z, 0.5f);
}

TEST_F(AfterASave, ExitGoesToTheMenuKeepingTheCheckpoint) {
  // Called directly and not through Leave, which expects the campaign scene to be active
  // afterwards.
  pauseMenu->ExitLevel();
  Frames(1);
  EXPECT_EQ(world.scenes().ActiveSceneName(), "MENU");
  EXPECT_EQ(world.prefs().GetInt("CurTrigger"), 1);
}

}  // namespace
}  // namespace dm
