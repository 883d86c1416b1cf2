/*
 * Gives a sphere collider its world shape, computed afresh from the object's frame, and makes its
 * radius a reflected field.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("radius", &SphereCollider::radius);
}

WorldShape SphereCollider::ComputeShape() const {
  const Frame f = WorldFrame();
  const glm::vec3 c = f.Point(center);
  // Equal ends make the capsule a sphere; radius 0.5 under scale (1, 3, 2) gives 1.5.
  return WorldShape::Round(c, c, radius * std::max({f.scale.x, f.scale.y, f.scale.z}));
}

DM_REGISTER_COMPONENT(SphereCollider)

}  // namespace dm
