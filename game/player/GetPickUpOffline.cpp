/*
 * Gives the player what a campaign pickup holds once the base class has seen the press. The
 * pistol's object is looked up on creation and again on start, and Give hands the rounds to the
 * magazine taker found through it. Give's result decides whether the base class destroys the
 * pickup or leaves it for another press.
 */
#include "game/player/GetPickUpOffline.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/FindImplementer.h"
#include "game/common/MagazineTaker.h"
#include "game/player/FlashlightOffline.h"

namespace dm {

void GetPickUpOffline::Reflect(TypeBuilder<GetPickUpOffline>& type) {
  type.Base<PickUpBase>()
      .Field("colt45", &GetPickUpOffline::colt45)
      .Field("flashlight", &GetPickUpOffline::flashlight);
}

void GetPickUpOffline::OnCreate() {
  PickUpBase::OnCreate();
  FindPistol();
}

void GetPickUpOffline::OnStart() {
  PickUpBase::OnStart();
  FindPistol();
}

// The campaign pistol is the one the campaign manager names; a level without a manager has
// only the player's.
void GetPickUpOffline::FindPistol() {
  if (const auto* keeper = FindImplementer<PistolKeeper>(world())) {
    colt45 = Ref<SceneObject>(keeper->KeptPistol());
    return;
  }
  if (colt45) return;
  // The search yields an interface, so a cast to Component is needed to reach the object; a null
  // result leaves colt45 empty.
  if (auto* pistol = dynamic_cast<Component*>(FindImplementer<MagazineTaker>(world())))
    colt45 = Ref<SceneObject>(&pistol->object());
}

bool GetPickUpOffline::Counts(const SceneObject&) const { return true; }

bool GetPickUpOffline::Give(SceneObject& player) {
  bool used = false;
  if (isBattery) {
    FlashlightOffline* light = flashlight ? flashlight.get() : player.GetComponentInChildren<FlashlightOffline>(true);
    // With allBatteries at 3, a player holding 3 gets nothing and used stays false.
    if (light && light->batteries < light->allBatteries) {
      light->batteryonemore = 1;
      used = true;
    }
  }
  if (isAmmo) {
    MagazineTaker* pistol = FindImplementer<MagazineTaker>(colt45 ? *colt45 : player);
    if (pistol) {
      pistol->TakeMagazine(kMagazineRounds);
      used = true;
    }
  }
  return used;
}

DM_REGISTER_COMPONENT(GetPickUpOffline)

}  // namespace dm
