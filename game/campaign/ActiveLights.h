#pragma once
// A wall switch: standing at it and pressing "Get" puts its lights and doors into the switch's
// one fixed state (`isOn`), colours its indicator light and plays its sound. Nothing changes
// the state, so every use applies the same state again.

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"
#include "game/common/StoryStep.h"

namespace dm {

class AudioSource;
class DoorTrigger;
class Light;
class SceneObject;

class ActiveLights : public Component, public StoryStep {
  DM_COMPONENT(ActiveLights)
 public:
  Ref<SceneObject> buttonGet;
  bool isOn = false;
  std::vector<Ref<Light>> allLights;
  std::vector<Ref<DoorTrigger>> doors;
  Ref<Light> panelLight;
  Color onColor{0.0f, 1.0f, 0.0f, 1.0f};
  Color offColor{1.0f, 0.0f, 0.0f, 1.0f};
  Ref<AudioSource> source;
  AudioClip clip;
  bool Objs = false;
  std::vector<Ref<SceneObject>> activeObjs;
  std::vector<Ref<SceneObject>> deactiveObjs;
  std::string playerTag = "Player";

  void OnCreate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
  void OnFrame() override;

  void TurnLights();
  // A switch the player used before his checkpoint is found as he left it.
  void CatchUp() override;

 private:
  void Use();
  void SwitchObjs();
  void ColourPanel();

  bool playerStays_ = false;
};

}  // namespace dm
