#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene/WorldServices.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void CharacterController::Reflect(TypeBuilder<CharacterController>& type) {
  type.Base<Collider>()
      .Field("height", &CharacterController::height)
      .Field("radius", &CharacterController::radius)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("isGrounded", &CharacterController::isGrounded)
      .Field("velocity", &CharacterController::velocity)
      .Method("Move", &CharacterController::MoveVec);
}

WorldShape CharacterController::ComputeShape() const {
  const Frame f = WorldFrame();
  return CapsuleCollider::CapsuleShape(f.Point(center), f.rotation, f.scale, radius, height, 1);
}

namespace {

WorldShape Shifted(const WorldShape& s, const glm::vec3& by) {
  return WorldShape::Round(s.a + by, s.b + by, s.radius);
}

}  // namespace

int CharacterController::Move(const glm::vec3& motion) {
  isTrigger = false;  // a controller always blocks
  SceneObject& self = object();
  const glm::vec3 start = self.Position();
  const WorldShape base = ComputeShape();
  const float groundCos = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  // Sub-steps no longer than half the radius, so a fast move cannot tunnel through a wall.
  const float stepLength = std::max(base.radius * 0.5f, 0.05f);
  const int steps = std::clamp(static_cast<int>(std::ceil(glm::length(motion) / stepLength)), 1, 256);
  glm::vec3 step = motion / static_cast<float>(steps);
  glm::vec3 offset(0.0f);
  int flags = None;
  PhysicsWorld& physics = services().physics();
  for (int k = 0; k < steps; ++k) {
    offset += step;
    for (int iteration = 0; iteration < 4; ++iteration) {
      bool pushed = false;
      const WorldShape probe = Shifted(base, offset);
      Aabb bounds = probe.Bounds();
      bounds.min -= glm::vec3(skinWidth);
      bounds.max += glm::vec3(skinWidth);
      physics.ForEachSolid(bounds, [&](Collider& other, const WorldShape& shape) {
        if (&other == this || other.object().Root() == self.Root()) return;
        // Characters pass through one another. Two avatars on one spot (both players appear
        // at the map's spawn) would otherwise push each other, and each one's copy on the
        // other's screen would follow and push again, without end.
        if (&other.Type() == &CharacterController::StaticType()) return;
        auto pen = geom::Penetrate(Shifted(base, offset), shape);
        if (!pen || pen->depth <= 1e-5f) return;
        offset += pen->normal * pen->depth;
        pushed = true;
        if (pen->normal.y >= groundCos)
          flags |= Below;
        else if (pen->normal.y <= -groundCos)
          flags |= Above;
        else
          flags |= Sides;
        // Slide: the rest of the move loses its part into the surface.
        const float into = glm::dot(step, pen->normal);
        if (into < 0.0f) step -= pen->normal * into;
      });
      if (!pushed) break;
    }
  }
  self.SetPosition(start + offset);
  const Time& t = services().time();
  const float dt = t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
  // Being pushed out of another body is not speed: the velocity is what was asked of the move at
  // most, or two players who appear on one spot would fling each other across the map.
  const float asked = glm::length(motion);
  const float done = glm::length(offset);
  const glm::vec3 travelled = done > asked && done > 0.0f ? offset * (asked / done) : offset;
  velocity = dt > 0.0f ? travelled / dt : glm::vec3(0.0f);
  collisionFlags = flags;
  isGrounded = (flags & Below) != 0;
  return flags;
}

DM_REGISTER_COMPONENT(CharacterController)

}  // namespace dm
