#pragma once
// The campaign manager: at the scene's creation it resumes the campaign from its checkpoint
// (the trigger object of the saved progress index is switched on, the player and the companion
// are placed where the checkpoint puts them, or at the default start), and before its first
// frame it switches the opening objects. The triggers take the player, the companion, the pistol,
// the flashlight and the hands from it.
//
// What the player had done before his checkpoint is not in the record: it follows from the
// checkpoint itself. `storyOrder` lists the story's steps (triggers, items, switches) in the
// order the player meets them; on a resumed campaign every step before the checkpoint's trigger
// is caught up (StoryStep.h), before the player and the companion are placed. So the eleven keys
// are all there is to a checkpoint, and records written by older versions resume as well.
// `hud` is the part of the HUD that belongs to play (crosshair, gauges, marker, ammunition):
// the cutscenes hide it and give it back.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/MagazineTaker.h"

namespace dm {

class FlashlightOffline;
class MouseLookRecoil;
class Police9mm;
class SceneObject;

class CustSceneManager : public Component, public PistolKeeper {
  DM_COMPONENT(CustSceneManager)
 public:
  bool iscustscene = false;
  Ref<SceneObject> pauseM;      // the pause menu's object
  Ref<Police9mm> colt45;
  Ref<FlashlightOffline> flashlight;
  Ref<SceneObject> light1;
  Ref<SceneObject> hands;
  std::vector<Ref<SceneObject>> allTriggers;
  int CurTrigger = 0;
  Ref<SceneObject> player;
  Ref<SceneObject> zizedor;
  glm::vec3 playerPosition{0.0f};
  glm::vec3 zizedorPosition{0.0f};
  float jx = 0.0f, jy = 0.0f, jz = 0.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  Ref<MouseLookRecoil> mouse1;
  bool isStartAction = false;
  std::vector<Ref<SceneObject>> openingObjects;
  std::vector<Ref<SceneObject>> storyOrder;
  Ref<SceneObject> hud;

  void OnCreate() override;
  void OnStart() override;
  SceneObject* KeptPistol() const override;  // the campaign pistol's, which the pickups fill

 private:
  void Restore();
  void CatchUpTo(const SceneObject* checkpoint);
};

}  // namespace dm
