#pragma once
// The campaign pistol: the shared firearm, whose reserve comes from the checkpoint
// ("WeaponCharger") or else from the difficulty (120, 60 or 20 rounds). Its hits go through
// the campaign relay, which also records the player as the last hitter.

#include "game/weapons/FirearmBase.h"

namespace dm {

class Police9mm : public FirearmBase {
  DM_COMPONENT(Police9mm)
 public:
  void OnCreate() override;

 protected:
  bool DamageBodyPart(SceneObject& part) override;
  void CrosshairFire() override;
  void CrosshairDefault() override;
};

}  // namespace dm
