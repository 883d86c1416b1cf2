/*
 * Runs the stamina, speed limits and sounds of a sprint. Each frame shows the stamina, drains or
 * refills it and clamps it; then, if the player has control, it handles the button and standing
 * still. The flag isRun links the frames: StartSprint and StopSprint set it, and the next Drain
 * turns it into speed limits and a stamina change.
 */
#include "game/player/SprintBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"

namespace dm {

namespace {

void StopSource(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Stop();
}

void PlayOn(const Ref<AudioSource>& source, const AudioClip& clip) {
  if (AudioSource* s = source.get()) {
    s->clip = clip;
    s->Play();
  }
}

}  // namespace

void SprintBase::Reflect(TypeBuilder<SprintBase>& type) {
  type.Field("motor", &SprintBase::motor)
      .Field("stamina", &SprintBase::stamina)
      .Field("maxStamina", &SprintBase::maxStamina)
      .Field("StaminaBase", &SprintBase::StaminaBase)
      .Field("staminaMultiplier", &SprintBase::staminaMultiplier)
      .Field("isRun", &SprintBase::isRun)
      .Field("maxForwardSpeed", &SprintBase::maxForwardSpeed)
      .Field("maxBackwardSpeed", &SprintBase::maxBackwardSpeed)
      .Field("agitationplayer", &SprintBase::agitationplayer)
      .Field("agitation", &SprintBase::agitation)
      .Field("gapsplayer", &SprintBase::gapsplayer)
      .Field("gaps", &SprintBase::gaps)
      .Field("difficulty", &SprintBase::difficulty)
      .Field("allStaminas", &SprintBase::allStaminas)
      .Property("isActive", &SprintBase::IsActive, &SprintBase::SetIsActive);
}

void SprintBase::OnCreate() {
  ApplyDifficulty();
  if (!motor) motor = Ref<CharacterMotor>(GetComponent<CharacterMotor>());
}

void SprintBase::OnStart() { ApplyDifficulty(); }

// Picks the maximum for the difficulty and fills the bar to it. With allStaminas holding 20 and
// 15, difficulty 1 gives 15, while 2 or -1 leaves maxStamina alone.
void SprintBase::ApplyDifficulty() {
  difficulty = ReadDifficulty();
  if (SceneObject* bar = world().FindObject("Sprint")) StaminaBase = Ref<Slider>(bar->GetComponent<Slider>());
  // A difficulty the table has no entry for keeps the bar it has rather than reading past it.
  if (difficulty >= 0 && static_cast<size_t>(difficulty) < allStaminas.size())
    maxStamina = allStaminas[static_cast<size_t>(difficulty)];
  stamina = maxStamina;
  if (Slider* bar = StaminaBase.get()) {
    bar->maxValue = maxStamina;
    bar->SetValueWithoutNotify(maxStamina);
  }
}

void SprintBase::OnFrame() {
  if (Slider* bar = StaminaBase.get()) bar->SetValueWithoutNotify(stamina);
  // Losing control clears isRun from outside; draining before the m_isActive test restores walking
  // speed and stops the breathing even then.
  Drain(world().time().deltaTime);
  ClampStamina();
  // Stamina and the sounds follow the bar even while the player has no control.
  if (!m_isActive) return;
  HandleSprintButton();
  if (!MotorWalking()) StopSprint();
}

void SprintBase::Drain(float dt) {
  if (isRun) {
    // At the default rates a bar of 20 lasts 20 seconds and refills in about 6.7.
    stamina -= kDrainPerSecond * dt;
    SetSpeedLimits(staminaMultiplier);
  } else {
    StopSource(agitationplayer);
    stamina += kRefillPerSecond * dt;
    SetSpeedLimits(1.0f);
  }
  if (stamina <= 0.0f && isRun) {
    SetSpeedLimits(1.0f);
    isRun = false;
  }
}

void SprintBase::ClampStamina() {
  // A full bar cancels a sprint, so Drain has to come first: a sprint begun at 20 is already down
  // to 19.98 after a 0.02 second frame and passes.
  if (stamina >= maxStamina) {
    isRun = false;
    stamina = maxStamina;
    StopSource(gapsplayer);
  } else if (stamina <= 0.0f) {
    // Exhausted: the gasping lasts until the bar is full again.
    stamina = 0.0f;
    ShowRunning(false);
    StopSource(agitationplayer);
    // Drain has cleared isRun by now, so the next frame refills above zero and the sound is not
    // restarted on each frame of the recovery.
    PlayOn(gapsplayer, gaps);
  }
}

// A press toggles: it ends a running sprint, and at 19 of 20 without a sprint it does nothing.
void SprintBase::HandleSprintButton() {
  if (!world().input().GetButtonDown("Sprint")) return;
  if (isRun) {
    StopSprint();
  } else if (stamina >= maxStamina) {
    // Only a full bar starts a sprint, and only while moving.
    if (MotorWalking()) StartSprint();
    else StopSprint();
  }
  if (!isRun && stamina <= 0.0f) StopSprint();
}

void SprintBase::StartSprint() {
  isRun = true;
  ShowRunning(true);
  PlayOn(agitationplayer, agitation);
}

void SprintBase::StopSprint() {
  isRun = false;
  ShowRunning(false);
  StopSource(agitationplayer);
}

void SprintBase::SetSpeedLimits(float factor) {
  CharacterMotor* m = motor.get();
  if (!m) return;
  m->maxForwardSpeed = factor * maxForwardSpeed;
  m->maxBackwardsSpeed = factor * maxBackwardSpeed;
  // Sideways shares the backward limit: by default 3 when walking and 6 when sprinting.
  m->maxSidewaysSpeed = factor * maxBackwardSpeed;
}

// False without a motor, so no sprint can start then.
bool SprintBase::MotorWalking() const {
  const CharacterMotor* m = motor.get();
  return m && m->isWalking;
}

DM_REGISTER_COMPONENT(SprintBase)

}  // namespace dm
