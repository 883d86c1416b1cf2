/*
 * Chooses the campaign reserve in OnCreate, as the maxAmmo that FirearmBase::OnStart copies into
 * bulletsLeft, and sends hits to the offline relay.
 */
#include "game/weapons/Police9mm.h"

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/enemies/PogrelZombieDamageOffline.h"
#include "game/weapons/WeaponRules.h"

namespace dm {

void Police9mm::Reflect(TypeBuilder<Police9mm>& type) { type.Base<FirearmBase>(); }

void Police9mm::OnCreate() {
  PreferenceStore& prefs = world().prefs();
  difficulty = GetIntOr(prefs, PrefKeys::Difficulty, 0);
  // A saved count wins over the difficulty, even when it is 0. Without one, difficulty 1 gives 60
  // from the default table, and a difficulty outside the table leaves maxAmmo unchanged.
  if (prefs.HasKey(PrefKeys::WeaponCharger)) {
    maxAmmo = prefs.GetInt(PrefKeys::WeaponCharger);
  } else if (difficulty >= 0 && static_cast<size_t>(difficulty) < allCharger.size()) {
    maxAmmo = allCharger[static_cast<size_t>(difficulty)];
  }
  bulletsLeft = maxAmmo;
}

bool Police9mm::DamageBodyPart(SceneObject& part) {
  PogrelZombieDamageOffline* relay = part.GetComponent<PogrelZombieDamageOffline>();
  if (!relay) return false;
  relay->Damage(damage);
  relay->Type(0);  // the player hit it last
  return true;
}

void Police9mm::CrosshairFire() {
  FirearmBase::CrosshairFire();
  // Stops the opposite clip, as CrosshairDefault does in reverse, so that "fire" and "default" do
  // not keep running together.
  WeaponRules::StopCrosshair(crosshair.get(), "default");
}

void Police9mm::CrosshairDefault() {
  FirearmBase::CrosshairDefault();
  WeaponRules::StopCrosshair(crosshair.get(), "fire");
}

DM_REGISTER_COMPONENT(Police9mm)

}  // namespace dm
