#pragma once
// What the avatar's body animation shares online and in the campaign: the six bool
// parameters of the body's animator, the pose each frame (idle while standing, walk while
// moving over the ground), and the timed bend, jump and attack poses. While bending, the
// first-person view swaps to its bending object and the weapon is put away.
//
// The timed routines start again on every frame their flag is set; the newest copy's pose
// holds, and the flag clears when the first copy ends (later copies clear it again).

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Animator;
class SceneObject;

class PlayerAnimatorBase : public Component {
  DM_COMPONENT(PlayerAnimatorBase)
 public:
  enum class Pose { Idle, Walk, Attack, Bend, Jump };
  static constexpr float kBendSeconds = 4.0f;
  static constexpr float kBendHandDrop = 0.12f;  // how far the weapon hand sinks while bending
  static constexpr float kJumpSeconds = 2.0f;
  static constexpr float kAttackSeconds = 1.5f;

  Ref<Animator> model;
  std::string walk = "Walk", run = "Run", idle = "Idle", attack = "Attack", bend = "Bend", jump = "Jump";
  glm::vec3 pos{0.0f};
  bool isobjetive = false;
  bool isbend = false;
  bool attacked = false;
  bool isjump = false;
  bool agressive = false;
  Ref<SceneObject> main, second, weaponhand;

  void OnCreate() override;

  Routine IsBendAnim();
  Routine IsJumpAnim();
  Routine AttackNew();

 protected:
  // Steps 1 and 2 of the frame: the pose from whether the body moved over the ground.
  void ChoosePose();
  void SetPose(Pose pose);
  // The first-person objects and the character collider, bending or not.
  void ShowBending(bool bending);

 private:
  bool handLowered_ = false;
};

}  // namespace dm
