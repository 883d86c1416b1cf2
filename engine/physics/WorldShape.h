#pragma once
// A collider's shape in world space, as the physics world caches it for one step: an oriented
// box, or a "round" shape (the points within `radius` of the segment a-b: a sphere when a == b,
// a capsule otherwise). Also the geometry the physics world runs on these shapes.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dm {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
};

struct WorldShape {
  enum class Kind { Box, Round };
  Kind kind = Kind::Round;
  // Box
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 halfExtents{0.5f};
  // Round
  glm::vec3 a{0.0f};
  glm::vec3 b{0.0f};
  float radius = 0.5f;

  static WorldShape Box(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents);
  static WorldShape Round(const glm::vec3& a, const glm::vec3& b, float radius);
  Aabb Bounds() const;
};

struct ShapeRayHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

// How far, and along which direction, a round shape must move to stop overlapping another.
struct Penetration {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // points out of `other`, toward the moving shape
  float depth = 0.0f;
};

namespace geom {

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
// Closest points of two segments p1-q1 and p2-q2.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2);
glm::vec3 ClosestOnBox(const WorldShape& box, const glm::vec3& p);
// The point of segment a-b nearest the box, and the box point nearest it.
void ClosestSegmentBox(const WorldShape& box, const glm::vec3& a, const glm::vec3& b, glm::vec3& onSegment,
                       glm::vec3& onBox);

bool Overlap(const WorldShape& s, const WorldShape& t);
// A ray that starts inside a shape does not hit it. `direction` must be unit length.
std::optional<ShapeRayHit> Raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance);
// How to push `round` (a Round shape) out of `other`; none when they do not overlap.
std::optional<Penetration> Penetrate(const WorldShape& round, const WorldShape& other);

}  // namespace geom
}  // namespace dm
