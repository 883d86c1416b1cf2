/*
 * Fills in the two hooks FirearmBase leaves to each mode: the room's crosshair and touch HUD are
 * fetched once at start, and damage goes to the networked relay on the collider that was hit.
 */
#include "game/weapons/Colt45.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "game/enemies/PogrelZombieDamage.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/weapons/WeaponSetup.h"

namespace dm {

void Colt45::Reflect(TypeBuilder<Colt45>& type) {
  type.Base<FirearmBase>().Field("touchpad", &Colt45::touchpad).Field("weaponIcon", &Colt45::weaponIcon);
}

void Colt45::FindSceneParts() {
  crosshair = WeaponSetup::RoomCrosshair(world());
  touchpad = WeaponSetup::ShowOnTouchPad(world(), weaponIcon);
}

bool Colt45::DamageBodyPart(SceneObject& part) {
  PogrelZombieDamage* relay = part.GetComponent<PogrelZombieDamage>();
  // False makes OnRayHit log the missing relay and skip the hit confirmation and the blood.
  if (!relay) return false;
  relay->Damage(damage);
  return true;
}

DM_REGISTER_COMPONENT(Colt45)

}  // namespace dm
