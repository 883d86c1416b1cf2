#include "engine/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/WorldServices.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

namespace {
constexpr double kJumpBuffer = 0.2;  // seconds a press waits for the ground
constexpr float kWalkThreshold = 0.01f;
}  // namespace

void CharacterMotor::Reflect(TypeBuilder<CharacterMotor>& type) {
  type.Field("canControl", &CharacterMotor::canControl)
      .Field("useFixedUpdate", &CharacterMotor::useFixedUpdate)
      .Field("inputMoveDirection", &CharacterMotor::inputMoveDirection)
      .Field("inputJump", &CharacterMotor::inputJump)
      .Field("maxForwardSpeed", &CharacterMotor::maxForwardSpeed)
      .Field("maxSidewaysSpeed", &CharacterMotor::maxSidewaysSpeed)
      .Field("maxBackwardsSpeed", &CharacterMotor::maxBackwardsSpeed)
      .Field("maxGroundAcceleration", &CharacterMotor::maxGroundAcceleration)
      .Field("maxAirAcceleration", &CharacterMotor::maxAirAcceleration)
      .Field("gravity", &CharacterMotor::gravity)
      .Field("maxFallSpeed", &CharacterMotor::maxFallSpeed)
      .Field("jumpEnabled", &CharacterMotor::jumpEnabled)
      .Field("jumpHeight", &CharacterMotor::jumpHeight)
      .Field("grounded", &CharacterMotor::grounded)
      .Field("isWalking", &CharacterMotor::isWalking)
      .Field("isJumping", &CharacterMotor::isJumping)
      .Field("velocity", &CharacterMotor::velocity)
      .Method("SetVelocity", &CharacterMotor::SetVelocity);
}

void CharacterMotor::OnCreate() {
  // The motor drives a controller; an object set up without one gets the standard capsule.
  if (!GetComponent<CharacterController>()) object().AddComponent<CharacterController>();
}

float CharacterMotor::MaxSpeedInDirection(const glm::vec3& localDirection) const {
  const float x = localDirection.x;
  const float z = localDirection.z;
  const float len = std::sqrt(x * x + z * z);
  if (len <= 0.0f) return 0.0f;
  const float along = z > 0.0f ? maxForwardSpeed : maxBackwardsSpeed;
  // On the ellipse with half-axes `maxSidewaysSpeed` (x) and `along` (z), the radius in the
  // direction (x, z)/len is 1 / sqrt((x/len/S)^2 + (z/len/A)^2).
  auto term = [](float component, float limit) -> float {
    if (component == 0.0f) return 0.0f;
    if (limit <= 0.0f) return INFINITY;
    const float q = component / limit;
    return q * q;
  };
  const float sum = term(x / len, maxSidewaysSpeed) + term(z / len, along);
  return std::isinf(sum) || sum <= 0.0f ? 0.0f : 1.0f / std::sqrt(sum);
}

glm::vec3 CharacterMotor::DesiredVelocity() const {
  if (!canControl) return glm::vec3(0.0f);
  const glm::quat facing = object().Rotation();
  glm::vec3 local = inputMoveDirection;
  local.y = 0.0f;
  const float amount = std::min(1.0f, glm::length(local));
  if (amount <= 0.0f) return glm::vec3(0.0f);
  const glm::vec3 unit = local / glm::length(local);
  glm::vec3 world = facing * (unit * MaxSpeedInDirection(unit) * amount);
  world.y = 0.0f;
  return world;
}

void CharacterMotor::Step(float dt) {
  if (dt <= 0.0f) return;
  const double now = services().time().time;
  // A fresh press arms a jump; holding the button does not jump again on landing.
  if (inputJump && !jumpHeld_) jumpPressedAt_ = now;
  jumpHeld_ = inputJump;

  glm::vec3 horizontal(velocity.x, 0.0f, velocity.z);
  const glm::vec3 change = DesiredVelocity() - horizontal;
  const float maxChange = (grounded ? maxGroundAcceleration : maxAirAcceleration) * dt;
  const float changeLength = glm::length(change);
  horizontal += changeLength > maxChange ? change * (maxChange / changeLength) : change;

  float vertical = velocity.y;
  const bool jumpArmed = jumpPressedAt_ >= 0.0 && now - jumpPressedAt_ <= kJumpBuffer + 1e-9;
  if (grounded && canControl && jumpEnabled && jumpArmed) {
    vertical = std::sqrt(2.0f * std::max(gravity, 0.0f) * std::max(jumpHeight, 0.0f));
    jumpPressedAt_ = -1.0;
    isJumping = true;
    grounded = false;
  } else {
    if (grounded) vertical = std::min(vertical, 0.0f);
    vertical = std::max(vertical - gravity * dt, -maxFallSpeed);
  }

  const glm::vec3 wanted(horizontal.x, vertical, horizontal.z);
  CharacterController* controller = GetComponent<CharacterController>();
  if (controller && !controller->IsActiveAndEnabled()) {
    // A body whose controller is switched off (the player bending to pick something up) stays
    // where it is; moving it without its collisions would drop it through the ground.
    velocity = glm::vec3(0.0f);
    UpdateWalking();
    return;
  }
  if (!controller) {
    object().SetPosition(object().Position() + wanted * dt);
    velocity = wanted;
    grounded = false;
    UpdateWalking();
    return;
  }
  const int flags = controller->Move(wanted * dt);
  // What the controller really did becomes the velocity: a wall takes away the part into it.
  const glm::vec3 moved = controller->velocity;
  velocity = glm::vec3(moved.x, vertical, moved.z);
  grounded = (flags & CharacterController::Below) != 0;
  if (grounded) {
    velocity.y = 0.0f;  // the ground stops the fall
    isJumping = false;
  }
  if ((flags & CharacterController::Above) && velocity.y > 0.0f) velocity.y = 0.0f;
  UpdateWalking();
}

void CharacterMotor::UpdateWalking() {
  isWalking = std::fabs(velocity.x) > kWalkThreshold || std::fabs(velocity.z) > kWalkThreshold;
}

void CharacterMotor::OnFixedStep() {
  if (useFixedUpdate) Step(services().time().fixedDeltaTime);
}

void CharacterMotor::OnFrame() {
  if (!useFixedUpdate) Step(services().time().deltaTime);
  UpdateWalking();
}

DM_REGISTER_COMPONENT(CharacterMotor)

}  // namespace dm
