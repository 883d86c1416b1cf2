#pragma once
// First-person movement on a CharacterController: the game writes the wanted direction and the
// jump button, the motor accelerates toward the wanted velocity within its speed limits,
// applies gravity, jumps, and moves the controller.
//
// Speed limits: moving straight ahead the top speed is maxForwardSpeed, straight back
// maxBackwardsSpeed, straight sideways maxSidewaysSpeed, and in between it follows the
// ellipse through those three (relative to the object's facing). A direction shorter than 1
// scales the speed down in proportion; a longer one is cut to 1.
//
// `isWalking` is set every frame: true when the x or the z component of the velocity exceeds
// 0.01 in magnitude. With `canControl` cleared the motor ignores its inputs and comes to a halt
// (gravity still acts).

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace dm {

class CharacterController;

class CharacterMotor : public Component {
  DM_COMPONENT(CharacterMotor)
 public:
  bool canControl = true;
  bool useFixedUpdate = true;  // move in the physics steps (else once per frame)

  glm::vec3 inputMoveDirection{0.0f};  // in the object's own space (x sideways, z ahead)
  bool inputJump = false;

  float maxForwardSpeed = 10.0f;
  float maxSidewaysSpeed = 10.0f;
  float maxBackwardsSpeed = 10.0f;
  float maxGroundAcceleration = 30.0f;
  float maxAirAcceleration = 20.0f;
  float gravity = 20.0f;
  float maxFallSpeed = 20.0f;

  bool jumpEnabled = true;
  float jumpHeight = 1.0f;  // height of a jump's top above the take-off point

  bool grounded = false;
  bool isWalking = false;
  bool isJumping = false;
  glm::vec3 velocity{0.0f};

  // The top speed for a direction given in the object's own space (only x and z count).
  float MaxSpeedInDirection(const glm::vec3& localDirection) const;
  // The velocity the inputs ask for, before acceleration limits, in world space: the input
  // direction turned by the facing at the moment of the step.
  glm::vec3 DesiredVelocity() const;
  void SetVelocity(const glm::vec3& v) { velocity = v; }

  void OnCreate() override;
  void OnFixedStep() override;
  void OnFrame() override;

 private:
  void Step(float dt);
  void UpdateWalking();

  bool jumpHeld_ = false;
  double jumpPressedAt_ = -1.0;  // a press shortly before landing still jumps
};

}  // namespace dm
