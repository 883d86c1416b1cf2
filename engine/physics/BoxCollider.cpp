/*
 * Turns the box's local size and center into an oriented world-space box for the physics queries.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>().Field("size", &BoxCollider::size);
}

WorldShape BoxCollider::ComputeShape() const {
  const Frame f = WorldFrame();
  // Halved into half extents: size 2 at scale 3 reaches 3 each way.
  return WorldShape::Box(f.Point(center), f.rotation, size * f.scale * 0.5f);
}

DM_REGISTER_COMPONENT(BoxCollider)

}  // namespace dm
