#pragma once
// What a ray cast reports about the nearest (or each) collider it hit.

#include <glm/vec3.hpp>

namespace dm {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

}  // namespace dm
