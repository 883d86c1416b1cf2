#pragma once
// An upright capsule that moves by Move(motion): it slides along the non-trigger colliders it
// meets instead of passing through them, and knows whether it stands on something. It is a
// collider itself (never a trigger), so trigger volumes notice it.
//
// Colliders under the controller's own root object are ignored (a body's own hit boxes do
// not block it). Contacts whose surface faces up within `slopeLimit` degrees count as ground.

#include "engine/physics/Collider.h"

namespace dm {

class CharacterController : public Collider {
  DM_COMPONENT(CharacterController)
 public:
  enum CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

  float height = 2.0f;
  float radius = 0.5f;
  float slopeLimit = 45.0f;
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;

  bool isGrounded = false;
  glm::vec3 velocity{0.0f};  // of the last move
  int collisionFlags = None;

  // Moves by `motion` (world units), sliding along obstacles; returns the CollisionFlags.
  int Move(const glm::vec3& motion);

  WorldShape ComputeShape() const override;

 private:
  void MoveVec(const glm::vec3& motion) { Move(motion); }
};

}  // namespace dm
