/*
 * Drives one looping decision per frame on the audio source beside it: choose the clip from the
 * ground's tag, start or stop the sound from the motor's state, then set the pitch from the sprint
 * state. The references are filled in at start from this object or its parents. Without a source,
 * or without control, the frame does nothing.
 */
#include "game/player/FootStepSoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/PlayerSprint.h"
#include "game/player/PlayerSprintOffline.h"

namespace dm {

void FootStepSoundManager::Reflect(TypeBuilder<FootStepSoundManager>& type) {
  type.Field("type", &FootStepSoundManager::type)
      .Field("playerStats", &FootStepSoundManager::playerStats)
      .Field("playerStatsOffline", &FootStepSoundManager::playerStatsOffline)
      .Field("Sounds", &FootStepSoundManager::Sounds)
      .Field("tags", &FootStepSoundManager::tags)
      .Field("motor", &FootStepSoundManager::motor)
      .Property("isActive", &FootStepSoundManager::IsActive, &FootStepSoundManager::SetIsActive);
}

void FootStepSoundManager::OnStart() {
  // Level data normally names them; otherwise they are the player's, above this object.
  if (!motor) motor = Ref<CharacterMotor>(object().GetComponentInParent<CharacterMotor>());
  // Both sprint components are looked up whatever the side is; Running later picks one by `type`.
  if (!playerStats) playerStats = Ref<PlayerSprint>(object().GetComponentInParent<PlayerSprint>());
  if (!playerStatsOffline)
    playerStatsOffline = Ref<PlayerSprintOffline>(object().GetComponentInParent<PlayerSprintOffline>());
}

std::string FootStepSoundManager::GroundTag() const {
  RaycastHit hit;
  // A miss, or a hit without a collider, gives an empty tag, which OnFrame treats as no match.
  if (!world().physics().Raycast(object().Position(), glm::vec3(0.0f, -1.0f, 0.0f), kGroundRay, hit) ||
      !hit.collider)
    return {};
  return hit.collider->object().tag;
}

bool FootStepSoundManager::Running() const {
  // The cast gives both branches a common base pointer type. Any side other than online reads the
  // offline sprint, and a missing component counts as not running.
  const SprintBase* sprint = type == PlayerSide::online ? static_cast<const SprintBase*>(playerStats.get())
                                                        : playerStatsOffline.get();
  return sprint && sprint->isRun;
}

void FootStepSoundManager::OnFrame() {
  if (!m_isActive) return;
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) return;
  if (!Sounds.empty()) {
    // Without a matching tag the last clip stays. With tags "Wood" and "Stone", ground tagged
    // "Stone" selects the second sound; if a tag is listed twice, the later entry wins.
    const std::string ground = GroundTag();
    // The clip changes under a playing sound without restarting it.
    for (size_t i = 0; i < Sounds.size() && i < tags.size(); ++i)
      if (!ground.empty() && tags[i] == ground) source->clip = Sounds[i];
  }
  const CharacterMotor* m = motor.get();
  // A missing motor is treated as standing still. Play is called only when the source is silent,
  // as calling it every frame would keep restarting the step.
  if (!m || !m->isWalking || !m->grounded) source->Stop();
  else if (!source->IsPlaying()) source->Play();
  // Set on every active frame, so the pitch returns to 1 as soon as the sprint ends.
  source->pitch = Running() ? kSprintPitch : 1.0f;
}

DM_REGISTER_COMPONENT(FootStepSoundManager)

}  // namespace dm
