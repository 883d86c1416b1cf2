#pragma once
// The online avatar's body animation, on every copy of the avatar. The owner's copy reads
// "Get", "Jump" and "Fire1" and tells the other copies through the buffered calls "Bend",
// "Jump" and "Attack"; every copy plays what it is told. Only the owner's copy swaps its
// first-person objects and drops its collider while bending (and restores them after).

#include "game/player/PlayerAnimatorBase.h"

namespace dm {

class PlayerAnimatorController : public PlayerAnimatorBase {
  DM_COMPONENT(PlayerAnimatorController)
 public:
  void OnFrame() override;

  // Remote-call handlers.
  void Bend() { isbend = true; }
  void Jump() { isjump = true; }
  void Attack() { attacked = true; }

 private:
  void ReadInput();
};

}  // namespace dm
