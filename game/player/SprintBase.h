#pragma once
// What the online and the campaign sprint share: the stamina bar, its drain while sprinting
// and its refill while walking, the speed limits they give the motor, the breathing and the
// gasping sounds, and the "Sprint" button. A sprint starts only from a full bar and only
// while moving; it ends on a second press, on an empty bar or on standing still. The twins
// differ only in where the difficulty comes from and in the online sprint button's icon.

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"

namespace dm {

class AudioSource;
class CharacterMotor;
class Slider;

class SprintBase : public Component, public ControlMember {
  DM_COMPONENT(SprintBase)
 public:
  static constexpr float kDrainPerSecond = 1.0f;
  static constexpr float kRefillPerSecond = 3.0f;

  Ref<CharacterMotor> motor;
  float stamina = 20.0f;
  float maxStamina = 20.0f;
  Ref<Slider> StaminaBase;
  float staminaMultiplier = 2.0f;
  bool isRun = false;
  float maxForwardSpeed = 7.0f;
  float maxBackwardSpeed = 3.0f;
  Ref<AudioSource> agitationplayer;
  AudioClip agitation;
  Ref<AudioSource> gapsplayer;
  AudioClip gaps;
  int difficulty = 0;
  std::vector<float> allStaminas;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  // Taking control away ends a sprint.
  void SetControlled(bool active) override {
    SetIsActive(active);
    if (!active) isRun = false;
  }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 protected:
  // The difficulty of the match this player is in.
  virtual int ReadDifficulty() const = 0;
  // Shows whether the player sprints (the online sprint button's colour).
  virtual void ShowRunning(bool) {}

 private:
  void ApplyDifficulty();
  void Drain(float dt);
  void ClampStamina();
  void HandleSprintButton();
  void StartSprint();
  void StopSprint();
  void SetSpeedLimits(float factor);
  bool MotorWalking() const;

  bool m_isActive = true;
};

}  // namespace dm
