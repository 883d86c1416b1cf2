/*
 * Runs the online avatar's frame: pose from movement, bend effects, timed routines and input. On
 * the owner's copy a press sets a flag and sends the call of the matching name, whose handler sets
 * the same flag on a receiving copy. Both copies then play the action through the same OnFrame
 * path.
 */
#include "game/player/PlayerAnimatorController.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/WireContract.h"

namespace dm {

void PlayerAnimatorController::Reflect(TypeBuilder<PlayerAnimatorController>& type) {
  type.Base<PlayerAnimatorBase>()
      .Method("Bend", &PlayerAnimatorController::Bend)
      .Method("Jump", &PlayerAnimatorController::Jump)
      .Method("Attack", &PlayerAnimatorController::Attack);
}

void PlayerAnimatorController::OnFrame() {
  const bool mine = world().netBridge().IsMine(object());
  ChoosePose();
  // The first-person objects and the collider are the owner's: the other copies keep them as
  // their set-up left them (hidden), and only play the bend.
  if (mine) ShowBending(isbend);
  if (isbend) StartRoutine(IsBendAnim());
  if (isjump) StartRoutine(IsJumpAnim());
  if (mine) ReadInput();
  // Tested after ReadInput, so a "Fire1" press starts its attack in the same frame, while a bend
  // or jump pressed now starts in the next one.
  if (attacked) StartRoutine(AttackNew());
  pos = object().Position();
}

void PlayerAnimatorController::ReadInput() {
  const Input& input = world().input();
  NetBridge& bridge = world().netBridge();
  // The flag gates the message as well as the action: pressing again while isbend is set sends
  // nothing.
  if (input.GetButtonDown("Get") && !isbend && isobjetive) {
    isbend = true;
    wire::Send(bridge, object(), "Bend");
  }
  if (input.GetButtonDown("Jump") && !isjump) {
    isjump = true;
    wire::Send(bridge, object(), "Jump");
  }
  if (input.GetButtonDown("Fire1") && !attacked) {
    attacked = true;
    wire::Send(bridge, object(), "Attack");
  }
}

DM_REGISTER_COMPONENT(PlayerAnimatorController)

}  // namespace dm
