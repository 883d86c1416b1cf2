/*
 * Steers along a stored list of path corners, comparing positions on the xz plane so that height
 * does not affect arrival or heading. Observe belongs before Toward in a frame, because the stuck
 * time it gathers can make Toward plan again. PathLength fills a list of its own and leaves the
 * followed path alone.
 */
#include "autoplay/Navigator.h"

#include <glm/geometric.hpp>

#include "autoplay/Senses.h"
#include "engine/world/World.h"
#include "engine/nav/NavSystem.h"

namespace dm::autoplay {

namespace {

constexpr double kReplanSeconds = 3.0;
constexpr float kCornerReach = 0.6f;

glm::vec3 Flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void Navigator::Plan(World& world, const glm::vec3& from, const glm::vec3& goal, double now) {
  corners_.clear();
  next_ = 0;
  goal_ = goal;
  plannedAt_ = now;
  // With no mesh or no path the goal becomes the only corner, so Toward heads straight for it.
  if (!world.navigation().HasMesh() || !world.navigation().FindPath(from, goal, corners_)) corners_ = {goal};
}

void Navigator::Observe(const Senses& s, bool wantedToMove) {
  // Stuck: wanting to go somewhere and moving at less than half a unit a second.
  const float dt = static_cast<float>(s.time - lastTime_);
  // A gap of a second or more, or none at all, leaves stuckFor_ as it was. At dt = 0.02 moving
  // means covering over 0.01 units.
  if (dt > 0.0f && dt < 1.0f) {
    const bool moving = glm::length(Flat(s.position - lastPosition_)) > 0.5f * dt;
    stuckFor_ = moving || !wantedToMove ? 0.0f : stuckFor_ + dt;
  }
  lastPosition_ = s.position;
  lastTime_ = s.time;
}

glm::vec3 Navigator::Toward(World& world, const Senses& s, const glm::vec3& goal, float near) {
  if (glm::length(Flat(goal - s.position)) <= near) return glm::vec3(0.0f);
  if (glm::length(goal - goal_) > 1.0f || s.time - plannedAt_ > kReplanSeconds || stuckFor_ > 1.0f)
    Plan(world, s.position, goal, s.time);
  while (next_ + 1 < corners_.size() && glm::length(Flat(corners_[next_] - s.position)) < kCornerReach) ++next_;
  // The loop above stops at the last corner, so the walk ends on it rather than running off the
  // list.
  const glm::vec3 to = Flat((next_ < corners_.size() ? corners_[next_] : goal) - s.position);
  const float length = glm::length(to);
  return length > 1e-4f ? to / length : glm::vec3(0.0f);
}

float Navigator::PathLength(World& world, const glm::vec3& from, const glm::vec3& goal) {
  std::vector<glm::vec3> corners;
  if (!world.navigation().HasMesh()) return glm::length(goal - from);
  if (!world.navigation().FindPath(from, goal, corners)) return -1.0f;
  float length = 0.0f;
  glm::vec3 at = from;
  for (const glm::vec3& c : corners) {
    length += glm::length(Flat(c - at));
    at = c;
  }
  return length;
}

}  // namespace dm::autoplay
