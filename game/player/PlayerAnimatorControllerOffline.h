#pragma once
// The campaign player's body animation: the same poses as online, all local. "Get", "Jump"
// and "Fire1" each end their flag by a deferred call 4 seconds later; "Fire1" during an attack
// starts another attack at once.

#include "game/player/PlayerAnimatorBase.h"

namespace dm {

class PlayerAnimatorControllerOffline : public PlayerAnimatorBase {
  DM_COMPONENT(PlayerAnimatorControllerOffline)
 public:
  static constexpr float kFlagSeconds = 4.0f;

  void OnFrame() override;

  // Deferred calls.
  void NoBend() { isbend = false; }
  void NoJump() { isjump = false; }
  void NoAttack() { attacked = false; }

 private:
  // False when the frame's work ends here (a second attack started).
  bool ReadInput();
};

}  // namespace dm
