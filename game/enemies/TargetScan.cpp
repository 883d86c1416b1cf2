#include "game/enemies/TargetScan.h"

#include <glm/geometric.hpp>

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
  if (glm::distance(level, here) > 1e-4f) self.LookAt(level);
}

}  // namespace dm
