#pragma once
// Where a human comes back into a Massacre room. Coming back as far as possible from the
// creature is not enough: a creature that holds the bananas still to take, or the middle of
// the map between them, meets every human on his long walk back to them. So he comes back out
// of the creature's sight, at the point nearest to the banana the creature is farthest from;
// only when no point is out of its sight, at the point farthest from it.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace dm::MassacreSpawn {

// Farther than this from the creature a point is out of its sight: the maps' fog hides a
// figure beyond some forty metres.
constexpr float kOutOfSight = 40.0f;

// The index in `points` to come back at (0 when `points` is empty), given where the creatures
// and the bananas left are. Distances are measured over the ground.
size_t Choose(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& creatures,
              const std::vector<glm::vec3>& bananas);

}  // namespace dm::MassacreSpawn
