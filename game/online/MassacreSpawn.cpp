#include "game/online/MassacreSpawn.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace dm::MassacreSpawn {

namespace {

float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// How far `point` is from the nearest of `others` (the largest float when there are none).
float Nearest(const glm::vec3& point, const std::vector<glm::vec3>& others) {
  float nearest = std::numeric_limits<float>::max();
  for (const glm::vec3& other : others) nearest = std::min(nearest, GroundDistance(point, other));
  return nearest;
}

// The index of the element of `all` for which `score` is least (0 when `all` is empty).
template <typename Score>
size_t Least(const std::vector<glm::vec3>& all, Score score) {
  size_t best = 0;
  for (size_t i = 1; i < all.size(); ++i)
    if (score(all[i]) < score(all[best])) best = i;
  return best;
}

}  // namespace

size_t Choose(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& creatures,
              const std::vector<glm::vec3>& bananas) {
  auto fromCreature = [&](const glm::vec3& p) { return Nearest(p, creatures); };
  const size_t farthest = Least(points, [&](const glm::vec3& p) { return -fromCreature(p); });
  if (points.empty() || bananas.empty() || fromCreature(points[farthest]) < kOutOfSight) return farthest;
  const glm::vec3 loneBanana = bananas[Least(bananas, [&](const glm::vec3& b) { return -fromCreature(b); })];
  return Least(points, [&](const glm::vec3& p) {
    return fromCreature(p) < kOutOfSight ? std::numeric_limits<float>::max() : GroundDistance(p, loneBanana);
  });
}

}  // namespace dm::MassacreSpawn
