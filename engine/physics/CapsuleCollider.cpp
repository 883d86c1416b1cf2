/*
 * Builds a world-space capsule as a segment plus a radius, from either this collider's own fields
 * or values a caller passes in.
 */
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

WorldShape CapsuleCollider::CapsuleShape(const glm::vec3& worldCenter, const glm::quat& rotation,
                                         const glm::vec3& lossyScale, float radius, float height, int direction) {
  // Clamped because it indexes the vectors below; 5 is treated as Z.
  const int axis = std::clamp(direction, 0, 2);
  const float along = std::fabs(lossyScale[axis]);
  // The larger of the two cross scales wins, keeping the section round under uneven scaling.
  float across = 0.0f;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, std::fabs(lossyScale[i]));
  const float r = std::fabs(radius) * across;
  // Caps count towards the height: radius 0.5 and height 2 leave 0.5 each way, while height 0.8
  // gives 0, a sphere.
  const float half = std::max(0.0f, std::fabs(height) * along * 0.5f - r);
  glm::vec3 localAxis(0.0f);
  localAxis[axis] = 1.0f;
  const glm::vec3 worldAxis = rotation * localAxis;
  return WorldShape::Round(worldCenter - worldAxis * half, worldCenter + worldAxis * half, r);
}

WorldShape CapsuleCollider::ComputeShape() const {
  const Frame f = WorldFrame();
  return CapsuleShape(f.Point(center), f.rotation, f.scale, radius, height, direction);
}

DM_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace dm
