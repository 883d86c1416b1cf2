#pragma once
// The base of every collider. A collider is a shape fixed to its object's transform (there is
// no rigid-body simulation: objects move by their transforms, and character controllers by
// Move). The component's enabled flag switches the collider; an inactive object's colliders
// are switched off too.
//
// A trigger collider reports other colliders overlapping it: each physics step the physics
// world calls OnTriggerEnter, OnTriggerStay and OnTriggerLeave on the components of both
// objects. A non-trigger collider blocks character controllers and ray casts.

#include <cstddef>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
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
  // The object's placement in the world, read once per shape (walking the parents is the
  // expensive part of a physics step).
  // Scale composes per axis (no shear), as physics shapes need.
  struct Frame {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  // along the object's own axes, through its parents
    glm::vec3 Point(const glm::vec3& local) const { return position + rotation * (scale * local); }
  };
  Frame WorldFrame() const;

 private:
  friend class PhysicsWorld;
  uint64_t physicsId_ = 0;
  size_t physicsIndex_ = 0;  // where the physics world keeps it: a hint, checked on use
};

}  // namespace dm
