/*
 * Turns the two movement axes into one vector and hands it, with the jump sounds, to
 * MoveInput::Feed, which gets the motor found or assigned at creation. Losing control only ends
 * the feeding.
 */
#include "game/player/FPSInputController.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/MoveInput.h"

namespace dm {

void FPSInputController::Reflect(TypeBuilder<FPSInputController>& type) {
  type.Field("motor", &FPSInputController::motor)
      .Field("jumpsound", &FPSInputController::jumpsound)
      .Field("jumpsource", &FPSInputController::jumpsource)
      .Property("isActive", &FPSInputController::IsActive, &FPSInputController::SetIsActive);
}

void FPSInputController::OnCreate() {
  // A motor that is already assigned wins; the lookup on the same object is the fallback.
  if (!motor) motor = Ref<CharacterMotor>(GetComponent<CharacterMotor>());
}

void FPSInputController::OnInput() {
  // Without control the motor keeps its last inputs; the callers stop it through canControl.
  if (!m_isActive) return;
  CharacterMotor* m = motor.get();
  if (!m) return;
  const Input& input = world().input();
  // Sideways goes in x and forward in z, with y left at zero: a full push to the right alone gives
  // (1, 0, 0).
  const glm::vec3 stick(input.GetAxis("Horizontal"), 0.0f, input.GetAxis("Vertical"));
  MoveInput::Feed(world(), *m, stick, jumpsound, jumpsource);
}

DM_REGISTER_COMPONENT(FPSInputController)

}  // namespace dm
