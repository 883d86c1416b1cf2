#pragma once
// A battery or a magazine lying in the campaign level. A battery becomes one spare battery,
// and is refused (it stays) while the player carries as many as the flashlight holds; a
// magazine adds 20 rounds to the campaign pistol.

#include "engine/core/Ref.h"
#include "game/player/PickUpBase.h"

namespace dm {

class FlashlightOffline;
class SceneObject;

class GetPickUpOffline : public PickUpBase {
  DM_COMPONENT(GetPickUpOffline)
 public:
  Ref<SceneObject> colt45;  // the pistol's object: the level's, else the first one shown
  Ref<FlashlightOffline> flashlight;

  void OnCreate() override;
  void OnStart() override;

 protected:
  bool Counts(const SceneObject& player) const override;
  bool Give(SceneObject& player) override;

 private:
  void FindPistol();
};

}  // namespace dm
