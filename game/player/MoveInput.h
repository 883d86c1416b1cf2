#pragma once
// What the two movement inputs share: the stick curve and feeding the motor. A direction is
// scaled by the square of its length (capped at 1), so a small push gives a much smaller speed
// than a full one; the jump sound replays every frame "Jump" is held.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"

namespace dm {

class AudioSource;
class CharacterMotor;
class World;

class MoveInput {
 public:
  // The stick curve: the same direction, length min(1, L)^2.
  static glm::vec3 Scale(const glm::vec3& direction);
  // Hands the curved direction (in the body's own space, as the motor takes it) to the motor,
  // with the held "Jump".
  static void Feed(World& world, CharacterMotor& motor, const glm::vec3& direction,
                   const std::vector<AudioClip>& jumpsound, const Ref<AudioSource>& jumpsource);
};

}  // namespace dm
