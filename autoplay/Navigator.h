#pragma once
// Finds and follows paths over the map's navigation mesh, as a player who knows the map walks
// round houses and rocks. A path is planned again when the goal moves, every few seconds, or
// when the player is stuck.

#include <vector>

#include <glm/vec3.hpp>

namespace dm {

class World;

namespace autoplay {

struct Senses;

class Navigator {
 public:
  // Notes where the player got to; once a frame, before the behaviours.
  void Observe(const Senses& senses, bool wantedToMove);
  // The direction to walk this frame toward `goal` (zero once there, within `near`).
  glm::vec3 Toward(World& world, const Senses& senses, const glm::vec3& goal, float near = 0.5f);
  // The length of the path from the player to `goal` (a straight line when there is no mesh);
  // negative when unreachable.
  float PathLength(World& world, const glm::vec3& from, const glm::vec3& goal);
  // Seconds the player has wanted to move (in the frames before) without getting anywhere.
  float StuckFor() const { return stuckFor_; }

 private:
  void Plan(World& world, const glm::vec3& from, const glm::vec3& goal, double now);

  std::vector<glm::vec3> corners_;
  size_t next_ = 0;
  glm::vec3 goal_{1e9f};
  double plannedAt_ = -1e9;
  glm::vec3 lastPosition_{1e9f};
  double lastTime_ = 0.0;
  float stuckFor_ = 0.0f;
};

}  // namespace autoplay
}  // namespace dm
