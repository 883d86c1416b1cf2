#pragma once
// Movement from the on-screen stick, fed to the character motor each frame before the physics
// steps, while the player has control. The engine's on-screen stick reports through the virtual axes "Horizontal" and
// "Vertical" (as do the movement keys), so those are read here.

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/PlayerControl.h"

namespace dm {

class AudioSource;
class CharacterMotor;

class FPSInputController : public Component, public ControlMember {
  DM_COMPONENT(FPSInputController)
 public:
  Ref<CharacterMotor> motor;
  std::vector<AudioClip> jumpsound;
  Ref<AudioSource> jumpsource;

  bool IsActive() const { return m_isActive; }
  void SetIsActive(bool active) { m_isActive = active; }
  void SetControlled(bool active) override { SetIsActive(active); }

  void OnCreate() override;
  void OnInput() override;  // before the physics steps, so the push moves the body this frame

 private:
  bool m_isActive = true;
};

}  // namespace dm
