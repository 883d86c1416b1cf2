#pragma once
// A small world for the player's body: solid ground tagged "Terrain", the HUD pieces the
// player looks up by name, and the "Player" template switched on as on the owner's copy.

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/common/TouchPadManagerOnline.h"

namespace dm::testing {

class PlayerRig {
 public:
  static constexpr float kFrame = 1.0f / 50.0f;

  PlayerRig() {
    Ground("Terrain", {0, -0.5f, 0});
    bar = &world.CreateObject("Sprint").AddComponent<Slider>();
    SceneObject& pad = world.CreateObject("TouchPad");
    runIcon = &world.CreateObject("run", &pad).AddComponent<Image>();
    pad.AddComponent<TouchPadManagerOnline>().run = Ref<Image>(runIcon);
  }

  // A slab of ground whose top is at `top.y + 0.5`.
  SceneObject& Ground(const std::string& tag, const glm::vec3& center, const glm::vec3& size = {200, 1, 200}) {
    SceneObject& ground = world.CreateObject("Ground " + tag);
    ground.tag = tag;
    ground.localPosition = center;
    ground.AddComponent<BoxCollider>().size = size;
    return ground;
  }

  // The template as the owner's set-up leaves it: every control component switched on.
  SceneObject& SpawnPlayer(const glm::vec3& at = {0, 1, 0}) {
    player = world.Instantiate("Player", at, glm::quat(1, 0, 0, 0));
    for (const auto& c : player->Components()) c->SetEnabled(true);
    motor = player->GetComponent<CharacterMotor>();
    return *player;
  }

  AudioClip Clip(const std::string& name) {
    AudioClip clip;
    clip.asset = world.assets().Find("clip", name);
    return clip;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Steps until the condition holds; the number of frames it took, or -1.
  template <class F>
  int FramesUntil(F&& condition, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
      if (condition()) return f;
      Frames(1);
    }
    return condition() ? maxFrames : -1;
  }
  // A press of one frame, and the frame of its release.
  void Tap(const std::string& button) {
    world.input().SetButton(button, true);
    Frames(1);
    world.input().SetButton(button, false);
    Frames(1);
  }
  void Walk(float forward) { world.input().SetAxis("Vertical", forward); }

  World world;
  Slider* bar = nullptr;
  Image* runIcon = nullptr;
  SceneObject* player = nullptr;
  CharacterMotor* motor = nullptr;
};

}  // namespace dm::testing
