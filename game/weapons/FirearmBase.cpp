/*
 * Runs a firearm on three flags: canShoot opens after the draw, fireLock closes for fireRate
 * seconds after a shot or dry click, and isReloading closes until the last reload stage. OnFrame
 * turns input into CheckFire and Reload; a shot goes through CastRay to OnRayHit, where the
 * subclass's DamageBodyPart delivers the damage. The reload is a chain in which each stage
 * schedules the next by the name registered in Reflect, so an override that drops that call leaves
 * isReloading set until Select clears it. Each method here that changes the round counts also
 * redraws the label.
 */
#include "game/weapons/FirearmBase.h"

#include <algorithm>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/player/MouseLookRecoil.h"
#include "game/weapons/WeaponRules.h"

namespace dm {

void FirearmBase::Reflect(TypeBuilder<FirearmBase>& type) {
  type.Field("crosshair", &FirearmBase::crosshair)
      .Field("model", &FirearmBase::model)
      .Field("fireanim", &FirearmBase::fireanim)
      .Field("fireanimtime", &FirearmBase::fireanimtime)
      .Field("reloadanim", &FirearmBase::reloadanim)
      .Field("reloadanimtime", &FirearmBase::reloadanimtime)
      .Field("source", &FirearmBase::source)
      .Field("cam2", &FirearmBase::cam2)
      .Field("fireLock", &FirearmBase::fireLock)
      .Field("canShoot", &FirearmBase::canShoot)
      .Field("isReloading", &FirearmBase::isReloading)
      .Field("muzzleflash", &FirearmBase::muzzleflash)
      .Field("decal", &FirearmBase::decal)
      .Field("blood", &FirearmBase::blood)
      .Field("weaponRef", &FirearmBase::weaponRef)
      .Field("drawtime", &FirearmBase::drawtime)
      .Field("magouttime", &FirearmBase::magouttime)
      .Field("magintime", &FirearmBase::magintime)
      .Field("bolttime", &FirearmBase::bolttime)
      .Field("fireSound", &FirearmBase::fireSound)
      .Field("dryFireSound", &FirearmBase::dryFireSound)
      .Field("magInSound", &FirearmBase::magInSound)
      .Field("magOutSound", &FirearmBase::magOutSound)
      .Field("drawSound", &FirearmBase::drawSound)
      .Field("boltSound", &FirearmBase::boltSound)
      .Field("damage", &FirearmBase::damage)
      .Field("pellets", &FirearmBase::pellets)
      .Field("fireRate", &FirearmBase::fireRate)
      .Field("bulletsInClip", &FirearmBase::bulletsInClip)
      .Field("clipSize", &FirearmBase::clipSize)
      .Field("bulletsLeft", &FirearmBase::bulletsLeft)
      .Field("maxAmmo", &FirearmBase::maxAmmo)
      .Field("spread", &FirearmBase::spread)
      .Field("recoil", &FirearmBase::recoil)
      .Field("difficulty", &FirearmBase::difficulty)
      .Field("allCharger", &FirearmBase::allCharger)
      .Property("isActive", &FirearmBase::IsActive, &FirearmBase::SetIsActive)
      .Method("CheckFire", &FirearmBase::CheckFire)
      .Method("CheckReload", &FirearmBase::CheckReload)
      .Method("Select", &FirearmBase::Select)
      .Method("UpdateTexts", &FirearmBase::UpdateTexts)
      .Method("EnableWeapon", &FirearmBase::EnableWeapon)
      .Method("OnDraw", &FirearmBase::OnDraw)
      .Method("OffMuzzle", &FirearmBase::OffMuzzle)
      .Method("OnMagOut", &FirearmBase::OnMagOut)
      .Method("OnMagIn", &FirearmBase::OnMagIn)
      .Method("OnBoltForwarded", &FirearmBase::OnBoltForwarded)
      .Method("ResetIsReloading", &FirearmBase::ResetIsReloading)
      .Method("Reload", &FirearmBase::Reload)
      .Method("RefillAmmo", &FirearmBase::RefillAmmo);
}

void FirearmBase::OnStart() {
  weaponRef = Ref<Text>(WeaponRules::FindAmmoLabel(world()));
  FindSceneParts();
  // The clip starts full without drawing on the reserve: with the defaults, 12 + 100 = 112 rounds
  // in all. maxAmmo must have its final value by now, which is why Police9mm settles it in
  // OnCreate.
  bulletsInClip = clipSize;
  bulletsLeft = maxAmmo;
  CallLater("EnableWeapon", kDrawSeconds);
  CallLater("OnDraw", drawtime);
  UpdateTexts();
}

void FirearmBase::OnFrame() {
  if (!m_isActive) return;
  Input& input = world().input();
  if (input.GetButtonDown("Fire1")) CheckFire();
  // A held control reads exactly 1; the lock of a first shot this frame absorbs the second.
  if (input.GetAxis("Fire1") == 1.0f) CheckFire();
  if (input.GetButtonDown("LoadWeapon") && CanReload()) Reload();
}

// Reload itself tests only isReloading, so OnFrame and CheckReload ask this first: a full clip or
// an empty reserve starts no reload.
bool FirearmBase::CanReload() const { return bulletsLeft > 0 && bulletsInClip < clipSize; }

void FirearmBase::CheckFire() {
  if (!canShoot || isReloading || fireLock) return;
  if (bulletsInClip <= 0) DryFire();
  else Fire();
}

void FirearmBase::CheckReload() {
  if (CanReload()) Reload();
}

void FirearmBase::Fire() {
  WeaponRules::PlayOneShot(source.get(), fireSound);
  fireLock = true;
  // `spread` is the ray's length and nothing scatters the rays, so more pellets mean more hits
  // along the same line: 2 pellets at damage 34 ask for 34 twice.
  for (int i = 0; i < pellets; ++i) DetectHit();
  // The view kicks after the rays are cast, so the recoil of this shot does not move its own aim.
  if (MouseLookRecoil* look = cam2.get()) look->Recoil(recoil);
  if (SceneObject* flash = muzzleflash.get()) {
    flash->SetActive(true);
    CallLater("OffMuzzle", kMuzzleSeconds);
  }
  PlayFireAnimation();
  // CheckFire comes here only with a round in the clip, so the count does not fall below 0.
  --bulletsInClip;
  UpdateTexts();
  StartRoutine(FireLockRoutine());
}

void FirearmBase::DryFire() {
  WeaponRules::PlayOneShot(source.get(), dryFireSound);
  // Without the lock a held control would click again on every frame.
  fireLock = true;
  StartRoutine(FireLockRoutine());
}

// Shots and dry clicks share this release. It is the only place here that clears fireLock, so
// whatever sets the lock must also start this routine. With fireRate 1 a held control fires about
// once a second.
Routine FirearmBase::FireLockRoutine() {
  co_await WaitSeconds{fireRate};
  fireLock = false;
  CrosshairDefault();
}

void FirearmBase::DetectHit() {
  WeaponRules::CastRay(world(), object(), spread, [this](const RaycastHit& hit) { OnRayHit(hit); });
}

// The tag of the struck object decides the outcome: a body part takes damage and blood, terrain
// takes a bullet hole, and a collider with neither tag gets nothing.
void FirearmBase::OnRayHit(const RaycastHit& hit) {
  SceneObject& struck = hit.collider->object();
  if (struck.tag == WeaponRules::kBodyParts) {
    // A body part without the mode's relay is a mistake in level data: that hit does
    // nothing, and the shot completes, so the weapon does not stay locked.
    if (!DamageBodyPart(struck)) {
      world().log().Line(WeaponRules::kMissingRelay);
      return;
    }
    // Reached only when DamageBodyPart returned true, so a part without a relay shows neither tick
    // nor blood.
    WeaponRules::ConfirmHit(world());
    WeaponRules::LeaveMark(world(), blood, hit);
  } else if (struck.tag == WeaponRules::kTerrain) {
    WeaponRules::LeaveMark(world(), decal, hit);
  }
}

void FirearmBase::PlayFireAnimation() {
  WeaponRules::PlayModelClip(model.get(), fireanim, fireanimtime);
  CrosshairFire();
}

void FirearmBase::CrosshairFire() { WeaponRules::PlayCrosshair(crosshair.get(), "fire"); }
void FirearmBase::CrosshairDefault() { WeaponRules::PlayCrosshair(crosshair.get(), "default"); }

void FirearmBase::OffMuzzle() {
  if (SceneObject* flash = muzzleflash.get()) flash->SetActive(false);
}

// With the defaults, counted from this call, the magazine is out at 0.25 s, the rounds arrive at
// 1.25 s, the bolt sounds at 1.75 s and firing opens again at 2.25 s. The guard keeps a second
// chain of stages from starting beside the first.
void FirearmBase::Reload() {
  if (isReloading) return;
  isReloading = true;
  WeaponRules::PlayModelClip(model.get(), reloadanim, reloadanimtime);
  CallLater("OnMagOut", magouttime);
}

void FirearmBase::OnMagOut() {
  WeaponRules::PlayOneShot(source.get(), magOutSound);
  CallLater("OnMagIn", magintime);
}

void FirearmBase::OnMagIn() {
  ReloadAmmo();
  WeaponRules::PlayOneShot(source.get(), magInSound);
}

void FirearmBase::ReloadAmmo() {
  // Moves what the clip lacks, limited by the reserve: with 5 of 12 in the clip and 4 left,
  // clamp(7, 0, 4) moves 4, giving 9 and 0. The inner max keeps the upper bound from going below
  // 0, which std::clamp does not allow.
  const int moved = std::clamp(clipSize - bulletsInClip, 0, std::max(bulletsLeft, 0));
  bulletsInClip += moved;
  bulletsLeft -= moved;
  // The bolt stage is scheduled here and not in OnMagIn, so an override of ReloadAmmo has to keep
  // the chain going.
  CallLater("OnBoltForwarded", bolttime);
  UpdateTexts();
}

void FirearmBase::OnBoltForwarded() {
  WeaponRules::PlayOneShot(source.get(), boltSound);
  CallLater("ResetIsReloading", kAfterBoltSeconds);
}

void FirearmBase::ResetIsReloading() { isReloading = false; }

void FirearmBase::OnDraw() { WeaponRules::PlayOneShot(source.get(), drawSound); }

void FirearmBase::EnableWeapon() { canShoot = true; }

// A reload flag left set would make CheckFire and Reload refuse, so it is cleared here. The label
// is redrawn about a frame later, not at once.
void FirearmBase::Select() {
  isReloading = false;
  CallLater("UpdateTexts", world().time().deltaTime);
}

void FirearmBase::UpdateTexts() { WeaponRules::ShowAmmo(world(), weaponRef.get(), bulletsInClip, bulletsLeft); }

// The rounds go to the reserve with no cap at maxAmmo; they reach the clip only through a reload.
void FirearmBase::TakeMagazine(int rounds) {
  bulletsLeft += rounds;
  UpdateTexts();
}

void FirearmBase::RefillAmmo() {
  bulletsLeft = clipSize + maxAmmo;
  UpdateTexts();
}

DM_REGISTER_COMPONENT(FirearmBase)

}  // namespace dm
