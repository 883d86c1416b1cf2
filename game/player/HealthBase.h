#pragma once
// What the online and the campaign health components share: the fields level data places on
// both (reflected here once), the label, regeneration, the hurt effect and the stats panel's
// flag. The twins differ in what death does and in how they reach the panel's animation.
//
// A damage source also says where the blow came from (`hitFrom`, `hitTime`), so the HUD can
// point the player toward the attacker. For `protection` seconds after the player appears no
// blow lands, and the HUD label "Protection" counts it down, so that nothing can kill him
// where he arrives.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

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

class HealthBase : public Component, public ControlMember {
  DM_COMPONENT(HealthBase)
 public:
  static constexpr const char* kProtectionLabel = "Protection";

  Ref<SceneObject> panelstats;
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
  // Where the last blow came from, and when (game time; negative: never hit).
  glm::vec3 hitFrom{0.0f};
  double hitTime = -1.0;
  float protection = 0.0f;  // seconds of spawn protection
  Ref<Text> protectionLabel;

  bool IsProtected() const;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  // A damage source's blow: health falls at once, the hurt effect follows in the next frame.
  void TakeHit(float amount, DeadTypes cause, const glm::vec3& from);
  Routine Attacked();

 protected:
  // The start of a life: full health, and the spawn protection's clock.
  void BeginLife();
  // The frame of the player who holds this health: label, death, regeneration, hurt, stats.
  void RunFrame();
  virtual void Die() = 0;
  virtual void ShowStats(bool open) = 0;

 private:
  void StartHurtEffect();
  void ShowNewHit();
  void ShowProtection();

  bool m_isActive = true;
  double shownHitTime_ = -1.0;
  double spawnTime_ = 0.0;
};

}  // namespace dm
