/*
 * Turns the body's movement and the flags isbend, isjump and attacked into one animator pose, and
 * times how long those flags last. A subclass drives the frame: ChoosePose compares the position
 * with pos, ShowBending applies the bend to the view and the collider, and a set flag starts its
 * routine. The position goes into pos last, because an earlier store would make ChoosePose see no
 * movement.
 */
#include "game/player/PlayerAnimatorBase.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void PlayerAnimatorBase::Reflect(TypeBuilder<PlayerAnimatorBase>& type) {
  type.Field("model", &PlayerAnimatorBase::model)
      .Field("walk", &PlayerAnimatorBase::walk)
      .Field("run", &PlayerAnimatorBase::run)
      .Field("idle", &PlayerAnimatorBase::idle)
      .Field("attack", &PlayerAnimatorBase::attack)
      .Field("bend", &PlayerAnimatorBase::bend)
      .Field("jump", &PlayerAnimatorBase::jump)
      .Field("pos", &PlayerAnimatorBase::pos)
      .Field("isobjetive", &PlayerAnimatorBase::isobjetive)
      .Field("isbend", &PlayerAnimatorBase::isbend)
      .Field("attacked", &PlayerAnimatorBase::attacked)
      .Field("isjump", &PlayerAnimatorBase::isjump)
      .Field("agressive", &PlayerAnimatorBase::agressive)
      .Field("main", &PlayerAnimatorBase::main)
      .Field("second", &PlayerAnimatorBase::second)
      .Field("weaponhand", &PlayerAnimatorBase::weaponhand)
      .Method("IsBendAnim", &PlayerAnimatorBase::IsBendAnim)
      .Method("IsJumpAnim", &PlayerAnimatorBase::IsJumpAnim)
      .Method("AttackNew", &PlayerAnimatorBase::AttackNew);
}

// Starting from the current position keeps the first frame from reading as a step; from the
// default origin, an avatar placed at (5, 0, 3) would count as moved.
void PlayerAnimatorBase::OnCreate() { pos = object().Position(); }

void PlayerAnimatorBase::ChoosePose() {
  const glm::vec3 now = object().Position();
  const bool moved = now.x != pos.x || now.z != pos.z;  // rising or falling is not walking
  // Standing gives idle even during a jump or an attack, so those poses rely on their routines
  // being started again later in the frame.
  if (!moved && !isbend) SetPose(Pose::Idle);
  if (moved && !isbend && !attacked && !isjump) SetPose(Pose::Walk);
}

void PlayerAnimatorBase::SetPose(Pose pose) {
  Animator* animator = model.get();
  if (!animator) return;
  animator->SetBool(walk, pose == Pose::Walk);
  animator->SetBool(run, false);
  animator->SetBool(idle, pose == Pose::Idle);
  animator->SetBool(attack, pose == Pose::Attack);
  animator->SetBool(bend, pose == Pose::Bend);
  animator->SetBool(jump, pose == Pose::Jump);
}

void PlayerAnimatorBase::ShowBending(bool bending) {
  if (main) main->SetActive(!bending);
  if (second) second->SetActive(bending);
  // The weapon stays in the hand while he bends for a pickup, only lowered: a pistol that
  // vanished for the bend would leave him unarmed for seconds.
  if (weaponhand && bending != handLowered_) {
    // The call comes on each frame, so handLowered_ limits the shift to the frame where bending
    // changes: a height of 1.0 goes to 0.88 once, then back to 1.0.
    weaponhand->localPosition.y += bending ? -kBendHandDrop : kBendHandDrop;
    handLowered_ = bending;
  }
  if (auto* collider = GetComponent<CharacterController>()) collider->SetEnabled(!bending);
}

Routine PlayerAnimatorBase::IsBendAnim() {
  isbend = true;
  SetPose(Pose::Bend);
  // No pose is set after the wait: once the flag is clear, the next ChoosePose is free to pick
  // idle or walk.
  co_await WaitSeconds(kBendSeconds);
  isobjetive = false;  // the player must step out and in again to take the next thing
  isbend = false;
}

Routine PlayerAnimatorBase::IsJumpAnim() {
  isjump = true;
  SetPose(Pose::Jump);
  co_await WaitSeconds(kJumpSeconds);
  isjump = false;
}

Routine PlayerAnimatorBase::AttackNew() {
  attacked = true;
  SetPose(Pose::Attack);
  co_await WaitSeconds(kAttackSeconds);
  attacked = false;
}

DM_REGISTER_COMPONENT(PlayerAnimatorBase)

}  // namespace dm
