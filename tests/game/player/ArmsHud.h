#pragma once
// The HUD pieces the flashlight, the pickups and the weapons find by name: the battery bar
// "BT_Slider" with its fill, the spare count "Batteries", the ammunition label "Ammo" and the
// "get" prompt "Press E To Get" with its button.

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/PressEtoGet.h"

namespace dm::testing {

struct ArmsHud {
  explicit ArmsHud(World& world) {
    SceneObject& bar = world.CreateObject("BT_Slider");
    battery = &bar.AddComponent<Slider>();
    fill = &world.CreateObject("Fill", &bar).AddComponent<Image>();
    spares = &world.CreateObject("Batteries").AddComponent<Text>();
    ammo = &world.CreateObject("Ammo").AddComponent<Text>();
    SceneObject& promptObject = world.CreateObject("Press E To Get");
    getButton = &world.CreateObject("GetButton", &promptObject);
    getButton->SetActive(false);
    prompt = &promptObject.AddComponent<PressEtoGet>();
    prompt->getButton = Ref<SceneObject>(getButton);
  }

  Slider* battery = nullptr;
  Image* fill = nullptr;
  Text* spares = nullptr;
  Text* ammo = nullptr;
  SceneObject* getButton = nullptr;
  PressEtoGet* prompt = nullptr;
};

}  // namespace dm::testing
