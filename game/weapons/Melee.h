#pragma once
// The knife of online rooms and of the offline match: no ammunition, no reload, no recoil and
// no bullet holes. A stab casts a short ray (`spread`, 0.7 units) that damages a zombie through
// the networked relay of a "bodyparts" collider and draws blood; the knife then locks for
// `fireRate` seconds. It draws for its first second, and its label reads "Munición: - -/- -".

#include <string>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"
#include "engine/scene/Routine.h"

namespace dm {

class AudioSource;
class LegacyAnimation;
class SceneObject;
class Text;
class TouchPadManagerOnline;
struct RaycastHit;

class Melee : public Component, public ControlMember {
  DM_COMPONENT(Melee)
 public:
  static constexpr float kDrawSeconds = 1.0f;

  Ref<TouchPadManagerOnline> touchpad;
  Picture weaponIcon;
  Ref<LegacyAnimation> crosshair;
  Ref<SceneObject> model;
  std::string fireanim;
  float fireanimtime = 3.2f;
  Ref<AudioSource> source;
  bool fireLock = false;
  bool canShoot = false;
  std::string blood;  // template
  Ref<Text> weaponRef;
  float drawtime = 0.2f;
  AudioClip fireSound, drawSound;
  int damage = 34;
  int pellets = 1;
  float fireRate = 1.0f;
  float spread = 0.7f;  // reach

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnStart() override;
  void OnFrame() override;

  void CheckFire();
  void EnableWeapon();
  void UpdateTexts();
  Routine FireLockRoutine();
  virtual void PlayFireAnimation();
  virtual void OnDraw();

 private:
  void Stab();
  void OnRayHit(const RaycastHit& hit);

  bool m_isActive = true;
};

}  // namespace dm
