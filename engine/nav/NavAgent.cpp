#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/scene/WorldServices.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

namespace {
constexpr float kPlaceRadius = 2.0f;
constexpr float kReplanDistance = 1.0f;   // a target that moved this far gets a new path
constexpr double kReplanInterval = 0.25;  // a target that moves a little: at most this often
constexpr float kCornerReached = 0.05f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void NavAgent::Reflect(TypeBuilder<NavAgent>& type) {
  type.Field("speed", &NavAgent::speed)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("baseOffset", &NavAgent::baseOffset)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("isStopped", &NavAgent::isStopped)
      .Field("destination", &NavAgent::destination)
      .Field("velocity", &NavAgent::velocity)
      .Field("remainingDistance", &NavAgent::remainingDistance)
      .Field("hasPath", &NavAgent::hasPath)
      .Method("SetDestination", &NavAgent::SetDestinationByValue)
      .Method("ResetPath", &NavAgent::ResetPath)
      .Method("Stop", &NavAgent::Stop)
      .Method("Resume", &NavAgent::Resume);
}

void NavAgent::OnCreate() { services().navigation().Register(*this); }

// Finds the mesh under the object (again after a rebuild, or when something moved the object).
bool NavAgent::Place() {
  NavSystem& nav = services().navigation();
  const glm::vec3 at = object().Position() - glm::vec3(0.0f, baseOffset, 0.0f);
  glm::vec3 onMesh;
  NavSystem::PolyRef poly = 0;
  meshGeneration_ = nav.Generation();
  if (!nav.SamplePosition(at, kPlaceRadius, onMesh, &poly)) {
    poly_ = 0;
    if (!warnedOffMesh_ && nav.HasMesh())
      services().log().Line("NavAgent on '" + object().name + "' is not near the navigation mesh");
    warnedOffMesh_ = true;
    return false;
  }
  poly_ = poly;
  position_ = onMesh;
  return true;
}

bool NavAgent::Warp(const glm::vec3& position) {
  object().SetPosition(position);
  wroteObject_ = false;
  if (!Place()) return false;
  object().SetPosition(position_ + glm::vec3(0.0f, baseOffset, 0.0f));
  written_ = object().Position();
  wroteObject_ = true;
  if (hasPath) Plan(plannedPoly_, planned_);
  return true;
}

bool NavAgent::Plan(uint64_t targetPoly, const glm::vec3& target) {
  NavSystem& nav = services().navigation();
  std::vector<glm::vec3> corners;
  if (!nav.FindPath(poly_, position_, targetPoly, target, corners)) return false;
  corners_ = std::move(corners);
  corner_ = 0;
  plannedPoly_ = targetPoly;
  planned_ = target;
  plannedAt_ = services().time().time;
  hasPath = true;
  UpdateRemaining();
  return true;
}

bool NavAgent::SetDestination(const glm::vec3& target) {
  NavSystem& nav = services().navigation();
  nav.EnsureBuiltForScene();
  if (!nav.HasMesh()) return false;
  if (poly_ == 0 || meshGeneration_ != nav.Generation()) Place();
  if (poly_ == 0) return false;
  glm::vec3 end;
  NavSystem::PolyRef endPoly = 0;
  if (!nav.SamplePosition(target, kPlaceRadius, end, &endPoly)) return false;
  destination = end;
  // A target that moves a little every frame (a chased player) keeps the path and only moves
  // its last corner, until it left its polygon, went far, or a moment has passed.
  if (hasPath && !corners_.empty()) {
    if (end == planned_) return true;
    const bool samePoly = endPoly == plannedPoly_;
    const bool near = glm::distance(end, planned_) < kReplanDistance;
    const bool recent = services().time().time - plannedAt_ < kReplanInterval;
    if (samePoly && near && recent) {
      corners_.back() = end;
      corner_ = std::min(corner_, corners_.size() - 1);  // arrived before: walk on to the new end
      UpdateRemaining();
      return true;
    }
  }
  return Plan(endPoly, end);
}

void NavAgent::ResetPath() {
  corners_.clear();
  corner_ = 0;
  hasPath = false;
  remainingDistance = 0.0f;
}

void NavAgent::UpdateRemaining() {
  float total = 0.0f;
  glm::vec3 from = position_;
  for (size_t i = corner_; i < corners_.size(); ++i) {
    total += glm::distance(from, corners_[i]);
    from = corners_[i];
  }
  remainingDistance = total;
}

// Turns about the vertical axis toward the direction of travel, at most angularSpeed a second.
void NavAgent::Turn(float dt) {
  if (!updateRotation || glm::length(glm::vec2(velocity.x, velocity.z)) < 1e-3f) return;
  const glm::vec3 f = object().Forward();
  const float current = glm::degrees(std::atan2(f.x, f.z));
  const float wanted = glm::degrees(std::atan2(velocity.x, velocity.z));
  float delta = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
  const float maxTurn = std::max(angularSpeed, 0.0f) * dt;
  delta = std::clamp(delta, -maxTurn, maxTurn);
  object().SetRotation(EulerToQuat({0.0f, current + delta, 0.0f}));
}

void NavAgent::Advance(float dt) {
  if (!IsActiveAndEnabled()) {
    velocity = glm::vec3(0.0f);
    return;
  }
  NavSystem& nav = services().navigation();
  if (!nav.HasMesh()) return;
  const bool moved = wroteObject_ && glm::distance(object().Position(), written_) > 1e-4f;
  if (poly_ == 0 || meshGeneration_ != nav.Generation() || moved || !wroteObject_) {
    if (!Place()) return;
    if (hasPath) Plan(plannedPoly_, planned_);
  }
  glm::vec3 wanted(0.0f);
  if (hasPath && !isStopped && corner_ < corners_.size()) {
    UpdateRemaining();
    if (remainingDistance <= std::max(stoppingDistance, 1e-4f)) {
      corner_ = corners_.size();
    } else {
      const glm::vec3 to = corners_[corner_] - position_;
      const float len = glm::length(to);
      if (len > 1e-6f) wanted = to / len * speed;
    }
  }
  // Accelerate toward the wanted velocity; stopping is immediate (no sliding past the goal).
  if (glm::length(wanted) < 1e-6f) {
    velocity = glm::vec3(0.0f);
  } else {
    const glm::vec3 change = wanted - velocity;
    const float maxChange = std::max(acceleration, 0.0f) * dt;
    const float cl = glm::length(change);
    velocity += cl > maxChange ? change * (maxChange / cl) : change;
  }
  float travel = glm::length(velocity) * dt;
  // Walk the corners: a step that reaches one goes on toward the next with what is left.
  while (travel > 0.0f && corner_ < corners_.size()) {
    const glm::vec3 target = corners_[corner_];
    const bool last = corner_ + 1 == corners_.size();
    const float toCorner = glm::distance(position_, target);
    const float usable = std::max(toCorner - (last ? std::max(stoppingDistance, 0.0f) : 0.0f), 0.0f);
    if (travel < usable) {
      position_ = nav.MoveAlongSurface(poly_, position_, position_ + (target - position_) * (travel / toCorner));
      break;
    }
    const glm::vec3 stop = toCorner > 1e-6f ? position_ + (target - position_) * (usable / toCorner) : target;
    position_ = nav.MoveAlongSurface(poly_, position_, stop);
    travel -= usable;
    if (last) {
      corner_ = corners_.size();
      break;
    }
    // Held back by the mesh edge short of the corner: try again next frame.
    if (FlatDistance(position_, target) > kCornerReached) break;
    ++corner_;
  }
  if (corner_ >= corners_.size() && hasPath) velocity = glm::vec3(0.0f);
  UpdateRemaining();
  Turn(dt);
  object().SetPosition(position_ + glm::vec3(0.0f, baseOffset, 0.0f));
  written_ = object().Position();
  wroteObject_ = true;
}

DM_REGISTER_COMPONENT(NavAgent)

}  // namespace dm
