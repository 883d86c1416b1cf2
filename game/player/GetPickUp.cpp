#include "game/player/GetPickUp.h"

#include "engine/world/World.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/FindImplementer.h"
#include "game/common/MagazineTaker.h"
#include "game/player/Flashlight.h"

namespace dm {

void GetPickUp::Reflect(TypeBuilder<GetPickUp>& type) { type.Base<PickUpBase>(); }

bool GetPickUp::Counts(const SceneObject& player) const { return world().netBridge().IsMine(player); }

bool GetPickUp::Give(SceneObject& player) {
  if (isBattery)
    if (Flashlight* light = player.GetComponentInChildren<Flashlight>(true); light && !light->IsFull())
      light->batteryLife = static_cast<float>(power);
  if (isAmmo) {
    // The pistol is the player's "9mm" object; it is kept (hidden) while he carries the knife.
    if (MagazineTaker* pistol = FindImplementer<MagazineTaker>(player)) pistol->TakeMagazine(kMagazineRounds);
  }
  return true;
}

DM_REGISTER_COMPONENT(GetPickUp)

}  // namespace dm
