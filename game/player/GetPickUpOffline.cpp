#include "game/player/GetPickUpOffline.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/CustSceneManager.h"
#include "game/player/FlashlightOffline.h"
#include "game/weapons/Police9mm.h"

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
  if (const auto* manager = world().FindComponent<CustSceneManager>()) {
    colt45 = manager->colt45;
    return;
  }
  if (!colt45) colt45 = Ref<Police9mm>(world().FindComponent<Police9mm>());
}

bool GetPickUpOffline::Counts(const SceneObject&) const { return true; }

bool GetPickUpOffline::Give(SceneObject& player) {
  bool used = false;
  if (isBattery) {
    FlashlightOffline* light = flashlight ? flashlight.get() : player.GetComponentInChildren<FlashlightOffline>(true);
    if (light && light->batteries < light->allBatteries) {
      light->batteryonemore = 1;
      used = true;
    }
  }
  if (isAmmo) {
    Police9mm* pistol = colt45 ? colt45.get() : player.GetComponentInChildren<Police9mm>(true);
    if (pistol) {
      pistol->bulletsLeft += kMagazineRounds;
      pistol->UpdateTexts();
      used = true;
    }
  }
  return used;
}

DM_REGISTER_COMPONENT(GetPickUpOffline)

}  // namespace dm
