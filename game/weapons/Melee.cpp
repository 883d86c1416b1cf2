/*
 * Runs the knife on two flags: canShoot opens after the draw, and fireLock closes for fireRate
 * seconds with each stab. Input reaches CheckFire, the gate before Stab, which casts the ray;
 * OnRayHit then finds the relay and delivers the damage. The class shares the WeaponRules helpers
 * with the pistols but does not derive from FirearmBase, so a change to the firing flow there does
 * not reach the knife.
 */
#include "game/weapons/Melee.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/enemies/PogrelZombieDamage.h"
#include "game/common/TouchPadManagerOnline.h"
#include "game/weapons/WeaponRules.h"
#include "game/weapons/WeaponSetup.h"

namespace dm {

void Melee::Reflect(TypeBuilder<Melee>& type) {
  type.Field("touchpad", &Melee::touchpad)
      .Field("weaponIcon", &Melee::weaponIcon)
      .Field("crosshair", &Melee::crosshair)
      .Field("model", &Melee::model)
      .Field("fireanim", &Melee::fireanim)
      .Field("fireanimtime", &Melee::fireanimtime)
      .Field("source", &Melee::source)
      .Field("fireLock", &Melee::fireLock)
      .Field("canShoot", &Melee::canShoot)
      .Field("blood", &Melee::blood)
      .Field("weaponRef", &Melee::weaponRef)
      .Field("drawtime", &Melee::drawtime)
      .Field("fireSound", &Melee::fireSound)
      .Field("drawSound", &Melee::drawSound)
      .Field("damage", &Melee::damage)
      .Field("pellets", &Melee::pellets)
      .Field("fireRate", &Melee::fireRate)
      .Field("spread", &Melee::spread)
      .Property("isActive", &Melee::IsActive, &Melee::SetIsActive)
      .Method("CheckFire", &Melee::CheckFire)
      .Method("EnableWeapon", &Melee::EnableWeapon)
      .Method("OnDraw", &Melee::OnDraw)
      .Method("UpdateTexts", &Melee::UpdateTexts);
}

void Melee::OnStart() {
  weaponRef = Ref<Text>(WeaponRules::FindAmmoLabel(world()));
  crosshair = WeaponSetup::RoomCrosshair(world());
  touchpad = WeaponSetup::ShowOnTouchPad(world(), weaponIcon);
  if (TouchPadManagerOnline* pad = touchpad.get())
    if (SceneObject* reload = pad->weaponcharger.get()) reload->SetActive(false);  // nothing to reload
  CallLater("EnableWeapon", kDrawSeconds);
  CallLater("OnDraw", drawtime);
  UpdateTexts();
}

void Melee::OnFrame() {
  if (!m_isActive) return;
  Input& input = world().input();
  if (input.GetButtonDown("Fire1")) CheckFire();
  // On the frame of a press both calls can run; Stab sets fireLock at once, so the second does
  // nothing. A control kept held stabs again each time the lock ends.
  if (input.GetAxis("Fire1") == 1.0f) CheckFire();
}

void Melee::CheckFire() {
  if (canShoot && !fireLock) Stab();
}

void Melee::Stab() {
  WeaponRules::PlayOneShot(source.get(), fireSound);
  fireLock = true;
  for (int i = 0; i < pellets; ++i)
    WeaponRules::CastRay(world(), object(), spread, [this](const RaycastHit& hit) { OnRayHit(hit); });
  PlayFireAnimation();
  StartRoutine(FireLockRoutine());
}

void Melee::OnRayHit(const RaycastHit& hit) {
  SceneObject& struck = hit.collider->object();
  if (struck.tag != WeaponRules::kBodyParts) return;
  PogrelZombieDamage* relay = struck.GetComponent<PogrelZombieDamage>();
  // Leaving here skips the damage, the tick and the blood, but Stab carries on, so the animation
  // still plays and the lock still gets its release.
  if (!relay) {
    world().log().Line(WeaponRules::kMissingRelay);
    return;
  }
  relay->Damage(damage);
  WeaponRules::ConfirmHit(world());
  WeaponRules::LeaveMark(world(), blood, hit);
}

Routine Melee::FireLockRoutine() {
  co_await WaitSeconds{fireRate};
  // Nothing else here clears the lock, so code that sets it must also start this routine.
  fireLock = false;
  WeaponRules::PlayCrosshair(crosshair.get(), "default");
}

void Melee::PlayFireAnimation() {
  WeaponRules::PlayModelClip(model.get(), fireanim, fireanimtime);
  WeaponRules::PlayCrosshair(crosshair.get(), "fire");
}

void Melee::OnDraw() { WeaponRules::PlayOneShot(source.get(), drawSound); }
void Melee::EnableWeapon() { canShoot = true; }
// The pistols write their counts to the same "Ammo" label, so the dashes replace any numbers left
// there.
void Melee::UpdateTexts() { WeaponRules::ShowNoAmmo(world(), weaponRef.get()); }

DM_REGISTER_COMPONENT(Melee)

}  // namespace dm
