#pragma once
// A battery or a magazine lying in an online map. Only this client's own player takes it: a
// battery sets the flashlight's charge to `power` (used up even on a full battery), a
// magazine adds 20 rounds to the pistol. Each client has its own pickups; taking one removes
// it here only.

#include "game/player/PickUpBase.h"

namespace dm {

class GetPickUp : public PickUpBase {
  DM_COMPONENT(GetPickUp)

 protected:
  bool Counts(const SceneObject& player) const override;
  bool Give(SceneObject& player) override;
};

}  // namespace dm
