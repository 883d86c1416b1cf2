#pragma once
// The pistol of online rooms and of the offline match: the shared firearm, starting with its
// full reserve whatever the difficulty, with the room's crosshair and its icon on the touch
// HUD's weapon button. Its hits reach every copy of a zombie through the networked relay.

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "game/weapons/FirearmBase.h"

namespace dm {

class TouchPadManagerOnline;

class Colt45 : public FirearmBase {
  DM_COMPONENT(Colt45)
 public:
  Ref<TouchPadManagerOnline> touchpad;
  Picture weaponIcon;

 protected:
  void FindSceneParts() override;
  bool DamageBodyPart(SceneObject& part) override;
};

}  // namespace dm
