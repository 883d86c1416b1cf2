#pragma once
// The campaign player's health: the same rules as the online player's, played locally; at
// death it shows the retry button and the loss text and leaves a death camera where he fell.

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

class PlayerHealthOffline : public Component, public ControlMember {
  DM_COMPONENT(PlayerHealthOffline)
 public:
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
  Ref<SceneObject> posSpawncameradeath;  // kept for level data; the camera goes where he fell
  DeadTypes spawnDeathsPogrels = DeadTypes::none;
  std::vector<AudioClip> damage;
  Ref<AudioSource> damagesound;
  Ref<SceneObject> retrybutton, losertext;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnCreate() override;
  void OnFrame() override;
  Routine Attacked();

 private:
  LegacyAnimation* PanelAnimation() const;
  void Die();
  void StartHurtEffect();
  void ToggleStats();

  bool m_isActive = true;
};

}  // namespace dm
