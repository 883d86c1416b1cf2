/*
 * Helpers that find a target, turn a body towards it, step along a route and pass a gait to the
 * animator. They keep no state: whatever must last between calls, such as the route index, stays
 * with the caller.
 */
#include "game/enemies/TargetScan.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"

namespace dm {

SceneObject* NearestWithTag(World& world, std::string_view tag, const glm::vec3& from,
                            std::vector<Ref<SceneObject>>& all) {
  const std::vector<SceneObject*> found = world.FindObjectsWithTag(tag);
  all.assign(found.begin(), found.end());
  SceneObject* best = nullptr;
  float bestDistance = 0.0f;
  for (SceneObject* candidate : found) {
    const glm::vec3 d = candidate->Position() - from;
    const float squared = glm::dot(d, d);
    // Squared lengths sort in the same order as real ones, so no root is needed.
    if (!best || squared < bestDistance) {
      best = candidate;
      bestDistance = squared;
    }
  }
  return best;
}

void FaceLevel(SceneObject& self, const glm::vec3& target) {
  const glm::vec3 here = self.Position();
  const glm::vec3 level(target.x, here.y, target.z);
  // A target straight above or below leaves no level direction to look along, so the body keeps
  // its facing.
  if (glm::distance(level, here) > 1e-4f) self.LookAt(level);
}

Ref<SceneObject> NextRoutePoint(const SceneObject& self, const std::vector<Ref<SceneObject>>& points,
                                const Ref<SceneObject>& current, float offset, int& posCount) {
  if (points.empty()) return current;
  // The list may have shrunk since the last call, so the index is brought back into range before
  // it is used.
  if (posCount < 0 || static_cast<size_t>(posCount) >= points.size()) posCount = 0;
  // With three points and index 2, arriving makes it 3, which wraps to 0. Without a current point
  // nothing counts as reached and the indexed point is returned.
  if (SceneObject* point = current.get(); point && glm::distance(self.Position(), point->Position()) <= offset) {
    ++posCount;
    if (static_cast<size_t>(posCount) >= points.size()) posCount = 0;
  }
  return points[static_cast<size_t>(posCount)];
}

void SetGaitParameters(Animator* animator, const std::string& walk, const std::string& run, const std::string& idle,
                       const std::string& attack, bool walking, bool running, bool standing, bool attacking) {
  if (!animator) return;
  animator->SetBool(walk, walking);
  animator->SetBool(run, running);
  animator->SetBool(idle, standing);
  animator->SetBool(attack, attacking);
}

}  // namespace dm
