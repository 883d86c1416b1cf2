#include "engine/physics/Collider.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void Collider::Reflect(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

void Collider::OnCreate() { world().physics().Register(*this); }

void Collider::OnDestroy() { world().physics().Unregister(*this); }

glm::vec3 Collider::LossyScale() const {
  const glm::mat4 m = object().LocalToWorld();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

DM_REGISTER_COMPONENT(Collider)

}  // namespace dm
