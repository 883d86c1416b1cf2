#pragma once
// The online player's health: damage sources lower `health` directly; on the owning client it
// regenerates, shows as "Vida: N", plays a hurt effect at most once per three seconds, opens
// and closes the stats panel on "Stats", and at death turns the player into the pogrel of the
// cause (over the network), leaves a local death camera and removes the avatar everywhere.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"
#include "engine/scene/Routine.h"
#include "game/common/DeadTypes.h"

namespace dm {

class SceneObject;
class Text;
class LegacyAnimation;
class AudioSource;
class ScreenBlur;

class PlayerHealth : public Component, public ControlMember {
  DM_COMPONENT(PlayerHealth)
 public:
  // The name the death camera goes by, so that the respawn can remove it.
  static constexpr const char* kDeathCameraName = "Dead(Clone)";

  Ref<SceneObject> panelstats;
  Ref<LegacyAnimation> panelstatsC;
  bool stats = false;
  float health = 100.0f;
  float maxHealth = 100.0f;
  Ref<Text> healthLabel;
  bool attacked = false;
  bool collision = false;
  Ref<ScreenBlur> blur;
  Ref<LegacyAnimation> main;
  std::string deathCamera;  // template name
  Ref<SceneObject> posSpawncameradeath;
  DeadTypes spawnDeathsPogrels = DeadTypes::none;
  std::vector<AudioClip> damage;
  Ref<AudioSource> damagesound;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnCreate() override;
  void OnFrame() override;
  Routine Attacked();

 private:
  void Die();
  void StartHurtEffect();
  void ToggleStats();

  bool m_isActive = true;
};

}  // namespace dm
