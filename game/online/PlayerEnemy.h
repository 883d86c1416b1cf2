#pragma once
// The regenerated player: the creature the master client of a Massacre room plays against
// everyone else. Fast (its run multiplies the motor's speeds), invulnerable (it has no health:
// nothing in the game can hurt it), it attacks with "Fire1": the buffered remote call
// "Attacked" plays the attack on every copy, whose attack volume does the harm. Its owner
// sees through its eyes under its own light, with its body and every name tag hidden; the
// others see its scream object instead of the light.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"
#include "engine/scene/Routine.h"

namespace dm {

class Animator;
class AudioSource;
class CharacterMotor;
class Image;
class Light;
class MeshRenderer;
class SceneObject;
class TouchPadManagerOnline;

class PlayerEnemy : public Component, public ControlMember {
  DM_COMPONENT(PlayerEnemy)
 public:
  static constexpr float kRunPitch = 1.5f;
  static constexpr float kGroundRay = 2.0f;

  Ref<TouchPadManagerOnline> touchpad;
  Ref<Image> runB;
  Ref<Animator> npc;
  std::string walk = "Walk", idle = "Idle", attack = "Attack";
  bool isRun = false;
  bool onattack = false;
  bool attacked = false;
  float timeattack = 1.0f;
  std::vector<Ref<MeshRenderer>> allcustoms;
  Ref<Light> luz;
  Ref<SceneObject> scream;
  Ref<CharacterMotor> motor;
  float walkspeed = 6.0f, backwardsspeed = 4.0f, multiplier = 2.0f;
  Ref<AudioSource> footsteps;
  AudioClip clip;
  std::vector<AudioClip> Sounds;
  std::vector<std::string> tags;  // parallel to Sounds

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  // The creature's avatar set-up is switched on and off whole with it.
  void SetControlled(bool active) override;

  void OnStart() override;
  void OnFrame() override;

  // Handler of "Attacked".
  void Attacked() { attacked = true; }
  Routine OnAttack();

 private:
  bool Mine() const;
  void Animate(bool walking, bool idling, bool attacking);
  void OrderAttack();
  void ToggleRun();
  void SetSpeeds(float factor);
  void Footsteps();
  void ShowFor(bool owner);

  glm::vec3 pos{0.0f};
  bool m_isActive = true;
};

}  // namespace dm
