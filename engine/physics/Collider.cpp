/*
 * Keeps each collider registered with the physics world from creation to destruction, and composes
 * the world placement that subclasses build their shapes from.
 */
#include "engine/physics/Collider.h"

#include <glm/geometric.hpp>

#include "engine/scene/WorldServices.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void Collider::Reflect(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

void Collider::OnCreate() { services().physics().Register(*this); }

void Collider::OnDestroy() { services().physics().Unregister(*this); }

Collider::Frame Collider::WorldFrame() const {
  // Compose translation, rotation and scale up the parents: much cheaper than 4x4 matrices.
  Frame f;
  // Runs from the object up to its root; after each pass the frame is relative to that ancestor's
  // parent.
  for (const SceneObject* o = &object(); o; o = o->Parent()) {
    f.position = o->localPosition + o->localRotation * (o->localScale * f.position);
    f.rotation = o->localRotation * f.rotation;
    // Magnitudes only, so mirrored objects still yield a non-negative scale.
    f.scale *= glm::abs(o->localScale);
  }
  return f;
}

DM_REGISTER_COMPONENT(Collider)

}  // namespace dm
