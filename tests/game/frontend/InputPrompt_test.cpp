// A HUD prompt names the key the control has now, the gamepad's button once a gamepad was
// used, in the chosen language only.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/frontend/InputPrompt.h"

namespace dm {
namespace {

TEST(InputPrompt, NamesTheKeyOfTheDeviceUsedLast) {
  World world;
  SceneObject& label = world.CreateObject("GetButton");
  Text& text = label.AddComponent<Text>();
  label.AddComponent<InputPrompt>();
  auto shown = [&] {
    world.Step(1.0f / 60.0f);
    return text.text;
  };
  EXPECT_EQ(shown(), "Presiona E");
  world.prefs().SetInt(PrefKeys::LanguajeID, 1);
  EXPECT_EQ(shown(), "Press E");
  world.input().SetKey("pad a", true);
  EXPECT_EQ(shown(), "Press RB");
  world.input().SetKey("pad a", false);
  world.input().AddMouseMotion({3, 0});
  world.input().BindButton("Get", {"left shift", "pad right shoulder"});
  EXPECT_EQ(shown(), "Press Left Shift");
}

}  // namespace
}  // namespace dm
