// Where a human comes back in a Massacre room: out of the creature's sight, near the banana it
// is farthest from; when no point is out of its sight, as far from it as the points allow.

#include <gtest/gtest.h>

#include <vector>

#include "game/online/MassacreSpawn.h"

namespace dm {
namespace {

glm::vec3 At(float x, float z) { return {x, 0.0f, z}; }

// Four points at the corners of a 100 x 100 map and one in the middle of its south wall.
const std::vector<glm::vec3> kPoints = {At(-50, -50), At(50, -50), At(-50, 50), At(50, 50), At(0, -50)};

struct Case {
  const char* what;
  std::vector<glm::vec3> creatures, bananas;
  size_t expected;
};

TEST(MassacreSpawn, ComesBackOutOfSightNearTheBananaTheCreatureIsFarthestFrom) {
  const std::vector<Case> cases = {
      {"the creature holds the middle: the corner by the lone banana, not the farthest point",
       {At(0, 0)}, {At(10, 5), At(45, 40)}, 3},
      {"the creature guards the banana by the far corner: the other one's corner", {At(40, 40)},
       {At(45, 45), At(-40, -45)}, 0},
      {"the banana's own corner is in the creature's sight: the nearest point out of it", {At(50, 25)},
       {At(40, 48)}, 2},
      {"every point is in sight of a creature: the farthest of them",
       {At(-45, -30), At(45, -30), At(-45, 30), At(45, 30), At(0, -20)}, {At(45, 45)}, 4},
      {"no banana is left: the farthest point", {At(40, 40)}, {}, 0},
      {"no creature yet: the point by the banana", {}, {At(-45, 45)}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(MassacreSpawn::Choose(kPoints, c.creatures, c.bananas), c.expected) << c.what;
}

}  // namespace
}  // namespace dm
