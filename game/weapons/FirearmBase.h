#pragma once
// What the two pistols share: a clip and a reserve of rounds, one hit-scan ray per shot that
// damages zombies only through the relays on their "bodyparts" colliders, blood on a zombie
// and a bullet hole on "Terrain", the view kick, and the reload in timed stages.
//
// The weapon draws for its first second (no shot), then is ready; a shot or a dry click
// locks it for `fireRate` seconds; a reload runs magazine out (0.25 s), magazine in (1 s:
// the rounds arrive), bolt forward (0.5 s) and 0.5 s more before the next shot. An empty
// clip only clicks; it never reloads by itself. The stages are deferred calls by name.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/MagazineTaker.h"
#include "game/common/PlayerControl.h"
#include "engine/scene/Routine.h"

namespace dm {

class AudioSource;
class LegacyAnimation;
class MouseLookRecoil;
class SceneObject;
class Text;
struct RaycastHit;

class FirearmBase : public Component, public ControlMember, public MagazineTaker {
  DM_COMPONENT(FirearmBase)
 public:
  static constexpr float kDrawSeconds = 1.0f;
  static constexpr float kMuzzleSeconds = 0.15f;
  static constexpr float kAfterBoltSeconds = 0.5f;

  Ref<LegacyAnimation> crosshair;
  Ref<SceneObject> model;
  std::string fireanim;
  float fireanimtime = 3.2f;
  std::string reloadanim;
  float reloadanimtime = 1.4f;
  Ref<AudioSource> source;
  Ref<MouseLookRecoil> cam2;
  bool fireLock = false;
  bool canShoot = false;
  bool isReloading = false;
  Ref<SceneObject> muzzleflash;
  std::string decal;  // template
  std::string blood;  // template
  Ref<Text> weaponRef;
  float drawtime = 0.2f;
  float magouttime = 0.25f;
  float magintime = 1.0f;
  float bolttime = 0.5f;
  AudioClip fireSound, dryFireSound, magInSound, magOutSound, drawSound, boltSound;
  int damage = 34;
  int pellets = 1;
  float fireRate = 1.0f;
  int bulletsInClip = 0;
  int clipSize = 12;
  int bulletsLeft = 0;
  int maxAmmo = 100;
  float spread = 0.7f;  // the hit ray's length
  float recoil = 0.5f;
  int difficulty = 0;
  std::vector<int> allCharger{120, 60, 20};

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnStart() override;
  void OnFrame() override;

  void CheckFire();
  void CheckReload();
  void Select();
  void UpdateTexts();
  void TakeMagazine(int rounds) override;
  void EnableWeapon();
  void OffMuzzle();
  void ResetIsReloading();
  int GetTotalAmmo() const { return clipSize + maxAmmo; }
  int GetCurrentAmmo() const { return bulletsInClip + bulletsLeft; }
  void RefillAmmo();
  Routine FireLockRoutine();

  virtual void PlayFireAnimation();
  virtual void Reload();
  virtual void ReloadAmmo();
  virtual void OnDraw();
  virtual void OnMagOut();
  virtual void OnMagIn();
  virtual void OnBoltForwarded();

 protected:
  // Finds what the mode's weapon takes from the scene before its first frame.
  virtual void FindSceneParts() {}
  // Passes the damage to a body part's relay; false when the collider carries none.
  virtual bool DamageBodyPart(SceneObject& part) = 0;
  // The crosshair at a shot and when the lock is released.
  virtual void CrosshairFire();
  virtual void CrosshairDefault();

 private:
  bool CanReload() const;
  void Fire();
  void DryFire();
  void DetectHit();
  void OnRayHit(const RaycastHit& hit);

  bool m_isActive = true;
};

}  // namespace dm
