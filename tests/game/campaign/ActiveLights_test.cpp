// The wall switch: its prompt while the player stands at it, and on "Get" its one state put on
// its lights, its doors and its indicator, with its sound and its objects.

#include "../campaign/CampaignWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "game/campaign/ActiveLights.h"
#include "game/enemies/DoorTrigger.h"

namespace dm {
namespace {

// Runs one scenario twice, for a switch whose fixed state is on and for one whose state is off.
// SetUp starts the lamp, the door and its collider in the opposite state, so that a use of the
// switch shows as a change in either run. The test then presses Get away from the switch, at it
// and once more, and finally walks the player off.
class WallSwitch : public testing::CampaignWorld, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    prompt = &Object("Prompt", {}, false);
    lamp = &Object("Lamp").AddComponent<Light>();
    lamp->SetEnabled(!GetParam());
    SceneObject& doorObject = Object("Door", {0, 0, 30});
    doorBox = &doorObject.AddComponent<BoxCollider>();
    doorBox->isTrigger = true;
    doorBox->SetEnabled(!GetParam());
    door = &doorObject.AddComponent<DoorTrigger>();
    door->SetEnabled(!GetParam());
    panel = &Object("Panel").AddComponent<Light>();
    shown = &Object("Shown", {}, false);
    hidden = &Object("Hidden");
    sw = &Volume<ActiveLights>();
    auto& sound = sw->object().AddComponent<AudioSource>();
    sound.playOnAwake = false;
    sw->source = Ref<AudioSource>(&sound);  // level data puts it on the object before the switch
    // Assign returns an error text, empty on success. A failed ASSERT in SetUp makes GoogleTest
    // skip the test body.
    ASSERT_EQ(Codec<AudioClip>::Assign(sw->clip, Value("flashlight_click"), world.Context()), "");
    sw->buttonGet = Ref<SceneObject>(prompt);
    sw->isOn = GetParam();
    sw->allLights = {Ref<Light>(lamp)};
    // The switch is given only the DoorTrigger, yet the test expects the collider on the same
    // object to follow it.
    sw->doors = {Ref<DoorTrigger>(door)};
    sw->panelLight = Ref<Light>(panel);
    sw->Objs = true;
    sw->activeObjs = {Ref<SceneObject>(shown)};
    sw->deactiveObjs = {Ref<SceneObject>(hidden)};
    player = &Player();
    Frames(1);
  }
  // The second frame runs with the button up, so that each call is a new press.
  void PressGet() {
    world.input().SetButton("Get", true);
    Frames(1);
    world.input().SetButton("Get", false);
    Frames(1);
  }

  SceneObject *prompt = nullptr, *shown = nullptr, *hidden = nullptr, *player = nullptr;
  Light *lamp = nullptr, *panel = nullptr;
  BoxCollider* doorBox = nullptr;
  DoorTrigger* door = nullptr;
  ActiveLights* sw = nullptr;
};

TEST_P(WallSwitch, GetPutsItsStateOnEverythingItHolds) {
  const bool on = GetParam();
  PressGet();
  EXPECT_EQ(lamp->IsEnabled(), !on) << "away from the switch, Get does nothing";

  player->SetPosition({0, 1, 0});
  Frames(2);
  EXPECT_TRUE(prompt->ActiveSelf());
  PressGet();
  EXPECT_EQ(lamp->IsEnabled(), on);
  EXPECT_EQ(door->IsEnabled(), on);
  EXPECT_EQ(doorBox->IsEnabled(), on);
  EXPECT_EQ(panel->color, on ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(shown->ActiveSelf());
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_TRUE(sw->source->IsPlaying());
  EXPECT_EQ(sw->source->clip.Name(), "flashlight_click");
  EXPECT_FALSE(prompt->ActiveSelf()) << "used: the prompt goes";

  // The state never changes: a second use puts the same one again.
  lamp->SetEnabled(!on);
  // The player has not left since the first use, so the switch must work again without being
  // approached anew.
  PressGet();
  EXPECT_EQ(lamp->IsEnabled(), on);

  player->SetPosition({0, 1, -20});
  Frames(2);
  EXPECT_FALSE(prompt->ActiveSelf());
}

// The generated names end in On or Off in place of an index, so a failure tells which state broke.
INSTANTIATE_TEST_SUITE_P(OnAndOff, WallSwitch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace dm
