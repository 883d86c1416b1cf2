#pragma once
// The base of every collider. A collider is a shape fixed to its object's transform (there is
// no rigid-body simulation: objects move by their transforms, and character controllers by
// Move). The component's enabled flag switches the collider; an inactive object's colliders
// are switched off too.
//
// A trigger collider reports other colliders overlapping it: each physics step the physics
// world calls OnTriggerEnter, OnTriggerStay and OnTriggerLeave on the components of both
// objects. A non-trigger collider blocks character controllers and ray casts.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/WorldShape.h"
#include "engine/scene/Component.h"

namespace dm {

class Collider : public Component {
  DM_COMPONENT(Collider)
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local space

  // The shape in world space for the object's current transform.
  virtual WorldShape ComputeShape() const = 0;
  // Switched on: enabled, object active, not destroyed.
  bool IsLive() const { return IsActiveAndEnabled(); }
  uint64_t PhysicsId() const { return physicsId_; }

  void OnCreate() override;
  void OnDestroy() override;

 protected:
  // The object's scale along its own axes, through its parents.
  glm::vec3 LossyScale() const;

 private:
  friend class PhysicsWorld;
  uint64_t physicsId_ = 0;
};

}  // namespace dm
