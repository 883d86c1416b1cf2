// The flashlight: a full battery does not drain until the switch is pressed, the charge drains
// at the difficulty's rate and is clamped, an empty battery puts the light out for good, and
// the campaign light's spares, warning and "LoadFlashlight".

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Light.h"
#include "game/common/PrefKeys.h"
#include "game/player/Flashlight.h"
#include "game/player/FlashlightOffline.h"
#include "tests/game/player/ArmsHud.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {
namespace {

// Yellow and white are the touch icon's tints for a lit and an unlit light; green and red are the
// battery bar's fill after a full charge and during the low warning.
const Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const Color kWhite{1, 1, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

// Tests the flashlight of a spawned player, with the drain rate coming from the level's table. The
// beam and the click sound are taken from the component's own references, so they exist only after
// SetUp.
class FlashlightTest : public ::testing::Test, public testing::PlayerRig {
 protected:
  void SetUp() override {
    SceneObject& pad = *world.FindObject("TouchPad");
    icon = &world.CreateObject("flashlight", &pad).AddComponent<Image>();
    // The pad's manager gets its icon before the player is spawned, so the reference is in place
    // when the light is created.
    pad.GetComponent<TouchPadManagerOnline>()->flashlight = Ref<Image>(icon);
    SpawnPlayer();
    light = player->GetComponent<Flashlight>();
    beam = light->flashlight.get();
    click = light->sound.get();
    // This one frame already drains the battery, which the expected charge in the tests has to
    // count.
    Frames(1);
  }
  // Presses the switch and lets the press pass; the drain of those two frames is the rate's.
  void Switch() { Tap("Flashlight"); }

  // Built with the fixture, ahead of SetUp, so the named HUD pieces exist before the player who
  // looks for them.
  testing::ArmsHud hud{world};
  Image* icon = nullptr;
  Flashlight* light = nullptr;
  Light* beam = nullptr;
  AudioSource* click = nullptr;
};

TEST_F(FlashlightTest, TheLightDrainsAtTheRateAndTheSwitchPutsItOutAndLightsItAgain) {
  EXPECT_FLOAT_EQ(light->time, 0.5f) << "difficulty 0 of the level's table";
  EXPECT_FLOAT_EQ(hud.battery->maxValue, 100.0f);
  EXPECT_EQ(icon->color, kYellow);
  Seconds(10);
  // Ten seconds plus the frame from SetUp at 0.5 per second leave a little under 95.
  EXPECT_NEAR(light->batteryLife, 100.0f - 0.5f * (10.0f + kFrame), 5e-3f);
  // The bar is written before the frame's drain, so it reads one frame's worth higher than the
  // charge.
  EXPECT_NEAR(hud.battery->value, light->batteryLife + 0.5f * kFrame, 1e-3f) << "the bar shows the frame's start";

  Switch();
  EXPECT_FALSE(light->isUse);
  EXPECT_FALSE(beam->IsEnabled());
  EXPECT_FALSE(light->flashlight2->IsEnabled());
  EXPECT_EQ(icon->color, kWhite);
  EXPECT_EQ(click->playCount(), 1);
  // Taken after the switch has been handled, since the light may still drain during the tap
  // itself.
  const float left = light->batteryLife;
  Seconds(2);
  EXPECT_FLOAT_EQ(light->batteryLife, left) << "no drain while out";

  Switch();
  EXPECT_TRUE(light->isUse);
  EXPECT_TRUE(beam->IsEnabled());
  EXPECT_EQ(icon->color, kYellow);
  EXPECT_EQ(click->playCount(), 2);
}

TEST_F(FlashlightTest, AFullBatteryOutOfUseStaysFullUntilLit) {
  Switch();
  light->batteryLife = 100.0f;  // a battery pickup while the light is out
  Seconds(2);
  EXPECT_FLOAT_EQ(light->batteryLife, 100.0f);
  Switch();
  Frames(1);
  EXPECT_LT(light->batteryLife, 100.0f);
}

TEST_F(FlashlightTest, AnEmptyBatteryPutsItOutAndTheSwitchCannotLightIt) {
  // Less than one frame's drain, so the next frame would take the charge below zero without the
  // clamp.
  light->batteryLife = 0.001f;
  Frames(1);
  EXPECT_FLOAT_EQ(light->batteryLife, 0.0f) << "clamped at the threshold";
  EXPECT_FALSE(light->isUse);
  EXPECT_FALSE(beam->IsEnabled());
  EXPECT_EQ(icon->color, kWhite);
  // Running empty clicks once, like the switch. The count staying at 1 further down shows that a
  // refused press makes no sound.
  EXPECT_EQ(click->playCount(), 1);

  Switch();
  EXPECT_FALSE(light->isUse);
  EXPECT_FALSE(beam->IsEnabled());
  EXPECT_EQ(click->playCount(), 1);
}

TEST_F(FlashlightTest, WithoutControlItDrainsButIgnoresTheSwitch) {
  // Losing control blocks the player's input only; the light stays lit and goes on using charge.
  light->SetIsActive(false);
  const float before = light->batteryLife;
  Switch();
  EXPECT_TRUE(light->isUse);
  EXPECT_LT(light->batteryLife, before);
}

// The campaign light, on a bare object with three lights.
class FlashlightOfflineTest : public ::testing::Test {
 protected:
  // Stores the preferences first, then builds the light, so that it starts from them. A negative
  // storedSpares leaves the stored count alone, and the light then begins with its default of 2.
  FlashlightOffline& Make(int difficulty, int storedSpares = -1) {
    world.prefs().SetInt(PrefKeys::Difficulty, difficulty);
    if (storedSpares >= 0) world.prefs().SetInt(PrefKeys::AllBatteries, storedSpares);
    SceneObject& holder = world.CreateObject("Player");
    charger = &world.CreateObject("Charger");
    charger->SetActive(false);
    anim = &holder.AddComponent<Animator>();
    // Added before the light, so that the object's creation finds them all in place.
    for (const char* name : {"Beam", "Glow", "Ring"}) lights.push_back(&world.CreateObject(name, &holder).AddComponent<Light>());
    auto& l = holder.AddComponent<FlashlightOffline>();
    // The references and the drain table are filled in before the first step, which is when the
    // light first runs with them.
    l.flashlight = Ref<Light>(lights[0]);
    l.flashlight2 = Ref<Light>(lights[1]);
    l.flashlight3 = Ref<Light>(lights[2]);
    l.chargerbutton = Ref<SceneObject>(charger);
    l.batteryAnim = Ref<Animator>(anim);
    // Indexed by difficulty: 0 drains 0.5 per second, 1 drains 0.75 and 2 drains 1.
    l.allBatteryLife = {0.5f, 0.75f, 1.0f};
    Step();
    return l;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  // Holds the button for one step and releases it for another, so a tap costs two steps of time.
  void Tap(const char* button) {
    world.input().SetButton(button, true);
    Step();
    world.input().SetButton(button, false);
    Step();
  }
  bool AllLit() const {
    for (Light* l : lights)
      if (!l->IsEnabled()) return false;
    return true;
  }

  // Declared ahead of the HUD, which is constructed from it; members are initialised in this
  // order.
  World world;
  testing::ArmsHud hud{world};
  std::vector<Light*> lights;
  SceneObject* charger = nullptr;
  Animator* anim = nullptr;
};

TEST_F(FlashlightOfflineTest, TheDifficultySetsTheDrainAndTheCapacity) {
  struct Case {
    int difficulty;
    float drain;
    const char* label;
  };
  for (const Case& c : {Case{0, 0.5f, "2/10"}, Case{1, 0.75f, "2/5"}, Case{2, 1.0f, "2/3"}}) {
    // Clears any stored count so that each difficulty shows the default of 2 spares.
    world.prefs().DeleteKey(PrefKeys::AllBatteries);
    FlashlightOffline& l = Make(c.difficulty);
    EXPECT_FLOAT_EQ(l.time, c.drain) << c.difficulty;
    EXPECT_EQ(hud.spares->text, c.label) << c.difficulty;
    // The lights are children of the destroyed player, so the list is emptied with it; otherwise
    // the next Make would add to stale pointers.
    world.Destroy(&l.object());
    lights.clear();
    Step();
  }
}

TEST_F(FlashlightOfflineTest, ASpareFillsTheBatteryAndLeavesTheLightAsItWas) {
  FlashlightOffline& l = Make(0);
  l.batteries = 1;
  l.batteryLife = 40.0f;
  Tap("LoadFlashlight");
  EXPECT_EQ(l.batteries, 0);
  EXPECT_EQ(hud.fill->color, kGreen);
  EXPECT_TRUE(AllLit());
  // The press step ends on a full 100 and the release step drains 0.5 x 0.02, leaving 99.99.
  EXPECT_NEAR(l.batteryLife, 100.0f - 0.5f * 0.02f, 1e-4f) << "filled, and lit it drains on";
  Step();
  EXPECT_EQ(hud.spares->text, "0/10");

  l.batteryLife = 40.0f;
  Tap("LoadFlashlight");
  EXPECT_LT(l.batteryLife, 100.0f) << "no spare, no change";
}

TEST_F(FlashlightOfflineTest, TheWarningStartsAtTwentyAndEndsOnlyOnAFullCharge) {
  FlashlightOffline& l = Make(0);
  // One step takes 0.01, leaving 20.29, still above the threshold. Starting from 20.0 the same
  // step ends at 19.99 and sets off the warning.
  l.batteryLife = 20.3f;
  Step();
  EXPECT_FALSE(anim->GetBool("LowBattery"));
  l.batteryLife = 20.0f;
  Step();
  EXPECT_EQ(hud.fill->color, kRed);
  EXPECT_TRUE(anim->GetBool("LowBattery"));
  EXPECT_FALSE(anim->GetBool("DefaultBattery"));
  // The colour depends on what happened before, not on the charge alone: between 20 and full it
  // keeps its last state.
  l.batteryLife = 60.0f;
  Step();
  EXPECT_EQ(hud.fill->color, kRed) << "still red above 20";
  // Draining from exactly 100 would leave 99.99, which is no longer full; 100.5 leaves 100.49.
  l.batteryLife = 100.5f;  // full after this frame's drain
  Step();
  EXPECT_EQ(hud.fill->color, kGreen);
  EXPECT_TRUE(anim->GetBool("DefaultBattery"));
  EXPECT_FALSE(anim->GetBool("LowBattery"));
}

TEST_F(FlashlightOfflineTest, AnEmptyBatteryShowsTheRechargeButton) {
  FlashlightOffline& l = Make(0);
  ASSERT_TRUE(l.isUse);
  l.batteryLife = 0.001f;
  Step();
  EXPECT_FALSE(l.isUse);
  EXPECT_FALSE(lights[2]->IsEnabled());
  EXPECT_TRUE(charger->ActiveSelf());
  // Given only now, so the recharge button was seen while there was no light; loading the spare
  // must hide it again.
  l.batteries = 1;
  Tap("LoadFlashlight");
  EXPECT_FALSE(charger->ActiveSelf());
}

TEST_F(FlashlightOfflineTest, TheCheckpointsSparesAreKeptAndAPickupAddsOneNextFrame) {
  FlashlightOffline& l = Make(2, 7);
  EXPECT_EQ(l.batteries, 7) << "a restored count above the capacity of 3 is kept";
  EXPECT_EQ(hud.spares->text, "7/3");
  // A pickup leaves its spare in this field. The light adds it to the count on its next step and
  // resets the field to 0, so it is counted once.
  l.batteryonemore = 1;
  Step();
  EXPECT_EQ(l.batteries, 8);
  EXPECT_EQ(l.batteryonemore, 0);
}

}  // namespace
}  // namespace dm
