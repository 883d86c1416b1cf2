#pragma once
// A weapon held at chest height at the origin, facing +z, in a bare world with the HUD's
// ammunition label, and the pieces a shot can meet: zombies from the level data, walls
// tagged as a test needs. Nothing moves unless a test moves it.

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "tests/game/player/ArmsHud.h"

namespace dm::testing {

class WeaponRig {
 public:
  static constexpr float kFrame = 0.02f;
  static constexpr float kChest = 1.1f;  // the height of a zombie's torso

  // The weapon object with a sound source and the model's clips; `W` added last.
  template <class W>
  W& Hold() {
    SceneObject& gun = world.CreateObject("Gun");
    gun.localPosition = {0, kChest, 0};
    source = &gun.AddComponent<AudioSource>();
    source->playOnAwake = false;
    gun.AddComponent<LegacyAnimation>().playAutomatically = false;
    W& weapon = gun.AddComponent<W>();
    weapon.source = Ref<AudioSource>(source);
    weapon.model = Ref<SceneObject>(&gun);
    weapon.blood = "Blood";
    return weapon;
  }

  // A zombie from the level data whose torso's front face is `distance` ahead of the weapon.
  SceneObject* Zombie(const std::string& templateName, float distance) {
    return world.Instantiate(templateName, {0, 0, distance + kTorsoHalfDepth}, glm::quat(1, 0, 0, 0));
  }
  // A thin wall across the line of fire whose near face is `distance` ahead.
  SceneObject& Wall(const std::string& tag, float distance) {
    SceneObject& wall = world.CreateObject("Wall " + tag);
    wall.tag = tag;
    wall.localPosition = {0, kChest, distance + 0.05f};
    wall.AddComponent<BoxCollider>().size = {4, 4, 0.1f};
    return wall;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  void Tap(const std::string& button) {
    world.input().SetButton(button, true);
    Frames(1);
    world.input().SetButton(button, false);
    Frames(1);
  }
  size_t Count(const std::string& name) const {
    size_t n = 0;
    for (const auto& o : world.Objects()) n += !o->IsDestroyed() && o->name == name;
    return n;
  }

  World world;
  ArmsHud hud{world};
  AudioSource* source = nullptr;

 private:
  static constexpr float kTorsoHalfDepth = 0.175f;
};

}  // namespace dm::testing
