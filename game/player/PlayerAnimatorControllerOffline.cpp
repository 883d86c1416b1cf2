/*
 * Runs the campaign player's frame with the same steps as online, but without ownership tests or
 * messages. A press sets a flag, the routines play it, and the flag falls at whichever comes
 * first, the end of a routine or the deferred call.
 */
#include "game/player/PlayerAnimatorControllerOffline.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void PlayerAnimatorControllerOffline::Reflect(TypeBuilder<PlayerAnimatorControllerOffline>& type) {
  type.Base<PlayerAnimatorBase>()
      .Method("NoBend", &PlayerAnimatorControllerOffline::NoBend)
      .Method("NoJump", &PlayerAnimatorControllerOffline::NoJump)
      .Method("NoAttack", &PlayerAnimatorControllerOffline::NoAttack);
}

void PlayerAnimatorControllerOffline::OnFrame() {
  ChoosePose();
  ShowBending(isbend);
  if (isbend) StartRoutine(IsBendAnim());
  if (isjump) StartRoutine(IsJumpAnim());
  // ReadInput has to run first, since it may set attacked; its false result keeps a repeated
  // "Fire1" from starting a second AttackNew in this frame.
  if (ReadInput() && attacked) StartRoutine(AttackNew());
  pos = object().Position();
}

bool PlayerAnimatorControllerOffline::ReadInput() {
  const Input& input = world().input();
  if (input.GetButtonDown("Get") && isobjetive && !isbend) {
    isbend = true;
    CallLater("NoBend", kFlagSeconds);
  }
  if (input.GetButtonDown("Jump") && !isjump) {
    isjump = true;
    CallLater("NoJump", kFlagSeconds);
  }
  if (input.GetButtonDown("Fire1")) {
    if (attacked) {
      StartRoutine(AttackNew());
      return false;
    }
    attacked = true;
    CallLater("NoAttack", kFlagSeconds);
  }
  return true;
}

DM_REGISTER_COMPONENT(PlayerAnimatorControllerOffline)

}  // namespace dm
