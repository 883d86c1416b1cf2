/*
 * Shapes a movement direction and passes it to the motor with the jump button, playing a random
 * jump sound while the button is held.
 */
#include "game/player/MoveInput.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMotor.h"

namespace dm {

glm::vec3 MoveInput::Scale(const glm::vec3& direction) {
  const float length = glm::length(direction);
  // A zero direction has no unit vector, and the division below would fail on it.
  if (length <= 0.0f) return direction;
  const float amount = std::min(1.0f, length);
  // A push of 0.5 comes out with length 0.25; one of 1.4 is capped at 1.
  return direction / length * (amount * amount);
}

void MoveInput::Feed(World& world, CharacterMotor& motor, const glm::vec3& direction,
                     const std::vector<AudioClip>& jumpsound, const Ref<AudioSource>& jumpsource) {
  motor.inputMoveDirection = Scale(direction);
  motor.inputJump = world.input().GetButton("Jump");
  if (!motor.inputJump || jumpsound.empty()) return;
  if (AudioSource* source = jumpsource.get()) {
    source->clip = jumpsound[static_cast<size_t>(world.random().Range(0, static_cast<int>(jumpsound.size())))];
    source->Play();
  }
}

}  // namespace dm
