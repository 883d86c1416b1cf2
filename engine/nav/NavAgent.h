#pragma once
// A navigation agent: walks its object over the world's navigation mesh toward a destination,
// around obstacles, at `speed`, turning toward where it goes at `angularSpeed`. The world's
// NavSystem moves it after the frame's updates and then puts its object where it stands.
//
// A disabled agent (or one on an inactive object) stands still and keeps its path; enabled
// again it carries on from where its object is. If anything else moved the object, the
// agent takes the object's new position as its own. With `isStopped` set it keeps its path but
// stands; clearing it resumes.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace dm {

class NavAgent : public Component {
  DM_COMPONENT(NavAgent)
 public:
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float baseOffset = 0.0f;       // height of the object above the mesh
  bool updateRotation = true;
  bool isStopped = false;

  // Read-only state, refreshed every frame.
  glm::vec3 destination{0.0f};
  glm::vec3 velocity{0.0f};
  float remainingDistance = 0.0f;
  bool hasPath = false;

  // Plans a path; false (and the agent keeps standing) when the agent or the point is off the
  // mesh. Called every frame with a moving target it replans only when needed.
  bool SetDestination(const glm::vec3& target);
  void ResetPath();
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }
  // Puts the agent at a mesh point near `position` at once.
  bool Warp(const glm::vec3& position);
  bool IsOnNavMesh() const { return poly_ != 0; }
  const std::vector<glm::vec3>& Corners() const { return corners_; }

  // Called by the NavSystem once per frame.
  void Advance(float dt);

  void OnCreate() override;

 private:
  void SetDestinationByValue(const glm::vec3& target) { SetDestination(target); }
  bool Place();
  bool Plan(uint64_t targetPoly, const glm::vec3& target);
  void UpdateRemaining();
  void Turn(float dt);

  uint64_t poly_ = 0;
  int meshGeneration_ = -1;
  glm::vec3 position_{0.0f};      // on the mesh
  glm::vec3 written_{0.0f};       // where the agent last put its object
  bool wroteObject_ = false;
  std::vector<glm::vec3> corners_;
  size_t corner_ = 0;
  uint64_t plannedPoly_ = 0;
  glm::vec3 planned_{0.0f};       // the destination the path was planned for
  double plannedAt_ = -1.0;
  bool warnedOffMesh_ = false;
};

}  // namespace dm
