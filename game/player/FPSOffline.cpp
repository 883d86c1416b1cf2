/*
 * Samples the movement axes each frame and passes them with the jump sounds to MoveInput::Feed for
 * the motor. Clearing the enabled flag only skips the feeding and does not touch the motor.
 */
#include "game/player/FPSOffline.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/MoveInput.h"

namespace dm {

void FPSOffline::Reflect(TypeBuilder<FPSOffline>& type) {
  type.Field("motor", &FPSOffline::motor)
      .Field("jumpsound", &FPSOffline::jumpsound)
      .Field("jumpsource", &FPSOffline::jumpsource)
      .Property("enabled", &FPSOffline::IsInputEnabled, &FPSOffline::SetInputEnabled);
}

void FPSOffline::OnCreate() {
  // Looked up only when unset, so an assigned motor is kept.
  if (!motor) motor = Ref<CharacterMotor>(GetComponent<CharacterMotor>());
}

void FPSOffline::OnInput() {
  if (!m_Enabled) return;
  CharacterMotor* m = motor.get();
  if (!m) return;
  const Input& input = world().input();
  // Horizontal fills x and vertical fills z; y stays zero, so the axes ask for no vertical motion.
  const glm::vec3 axes(input.GetAxis("Horizontal"), 0.0f, input.GetAxis("Vertical"));
  MoveInput::Feed(world(), *m, axes, jumpsound, jumpsource);
}

DM_REGISTER_COMPONENT(FPSOffline)

}  // namespace dm
