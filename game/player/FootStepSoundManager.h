#pragma once
// Footsteps: the clip follows the tag of the ground under the player (a short ray straight
// down), the sound plays while the motor walks on the ground, and faster while sprinting.
// Sits on the player's third child object, with the footstep audio source.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"
#include "game/player/PlayerSide.h"

namespace dm {

class CharacterMotor;
class PlayerSprint;
class PlayerSprintOffline;

class FootStepSoundManager : public Component, public ControlMember {
  DM_COMPONENT(FootStepSoundManager)
 public:
  static constexpr float kGroundRay = 2.0f;
  static constexpr float kSprintPitch = 1.5f;

  PlayerSide type = PlayerSide::online;
  Ref<PlayerSprint> playerStats;
  Ref<PlayerSprintOffline> playerStatsOffline;
  std::vector<AudioClip> Sounds;
  std::vector<std::string> tags;  // parallel to Sounds
  Ref<CharacterMotor> motor;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnStart() override;
  void OnFrame() override;

 private:
  // The tag of what lies under this object, or empty when nothing does.
  std::string GroundTag() const;
  bool Running() const;

  bool m_isActive = true;
};

}  // namespace dm
