#include "game/common/PlayerControl.h"

#include "engine/scene/SceneObject.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerHealthOffline.h"

namespace dm {

// The members of the set. The movement motor's switch, FPSInputController, the sprint, the
// flashlight, the head bob, the carried weapon and the footsteps (and, for the regenerated
// enemy, PlayerEnemy and PlayerControllerManager) join these lists as they are built.

void PlayerControl::SetOnline(SceneObject& avatar, bool active) {
  if (auto* health = avatar.GetComponent<PlayerHealth>()) health->SetIsActive(active);
}

void PlayerControl::SetOffline(SceneObject& player, bool active) {
  if (auto* health = player.GetComponent<PlayerHealthOffline>()) health->SetIsActive(active);
}

}  // namespace dm
