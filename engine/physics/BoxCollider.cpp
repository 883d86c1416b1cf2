#include "engine/physics/BoxCollider.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>().Field("size", &BoxCollider::size);
}

WorldShape BoxCollider::ComputeShape() const {
  return WorldShape::Box(object().TransformPoint(center), object().Rotation(), size * LossyScale() * 0.5f);
}

DM_REGISTER_COMPONENT(BoxCollider)

}  // namespace dm
