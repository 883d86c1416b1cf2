#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("radius", &SphereCollider::radius);
}

WorldShape SphereCollider::ComputeShape() const {
  const glm::vec3 s = LossyScale();
  const glm::vec3 c = object().TransformPoint(center);
  return WorldShape::Round(c, c, radius * std::max({s.x, s.y, s.z}));
}

DM_REGISTER_COMPONENT(SphereCollider)

}  // namespace dm
