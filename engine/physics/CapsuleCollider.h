#pragma once
// A capsule collider: `height` (end to end, caps included) along the local axis `direction`
// (0 = X, 1 = Y, 2 = Z) and `radius`, around `center`. A height below twice the radius is a
// sphere.

#include "engine/physics/Collider.h"

namespace dm {

class CapsuleCollider : public Collider {
  DM_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  WorldShape ComputeShape() const override;

  // The capsule for a world placement, shared with the character controller.
  static WorldShape CapsuleShape(const glm::vec3& worldCenter, const glm::quat& rotation, const glm::vec3& scale,
                                 float radius, float height, int direction);
};

}  // namespace dm
