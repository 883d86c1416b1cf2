#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
  type.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

WorldShape CapsuleCollider::CapsuleShape(const SceneObject& object, const glm::vec3& center, float radius,
                                         float height, int direction, const glm::vec3& lossyScale) {
  const int axis = std::clamp(direction, 0, 2);
  const float along = std::fabs(lossyScale[axis]);
  float across = 0.0f;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, std::fabs(lossyScale[i]));
  const float r = std::fabs(radius) * across;
  const float half = std::max(0.0f, std::fabs(height) * along * 0.5f - r);
  glm::vec3 localAxis(0.0f);
  localAxis[axis] = 1.0f;
  const glm::vec3 c = object.TransformPoint(center);
  const glm::vec3 worldAxis = object.Rotation() * localAxis;
  return WorldShape::Round(c - worldAxis * half, c + worldAxis * half, r);
}

WorldShape CapsuleCollider::ComputeShape() const {
  return CapsuleShape(object(), center, radius, height, direction, LossyScale());
}

DM_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace dm
