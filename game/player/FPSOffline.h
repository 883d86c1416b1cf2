#pragma once
// Movement from the virtual axes "Horizontal" and "Vertical", fed to the character motor each
// frame before the physics steps, while `enabled` is set.

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class AudioSource;
class CharacterMotor;

class FPSOffline : public Component {
  DM_COMPONENT(FPSOffline)
 public:
  Ref<CharacterMotor> motor;
  std::vector<AudioClip> jumpsound;
  Ref<AudioSource> jumpsource;

  bool IsInputEnabled() const { return m_Enabled; }
  void SetInputEnabled(bool on) { m_Enabled = on; }

  void OnCreate() override;
  void OnInput() override;  // before the physics steps, so the push moves the body this frame

 private:
  bool m_Enabled = true;
};

}  // namespace dm
