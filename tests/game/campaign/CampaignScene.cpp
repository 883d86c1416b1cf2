/*
 * Condenses the player's control set into one string of eight characters, so that a test can
 * compare the whole set at once. A member adds 1 or 0 for its state, or a dash when the player
 * lacks it, and the order of the appends decides which position belongs to which member.
 */
#include "CampaignScene.h"

#include "engine/physics/CharacterMotor.h"
#include "game/player/CharacterMotorHeadBob.h"
#include "game/player/FPSInputController.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/FootStepSoundManager.h"
#include "game/player/PlayerHealthOffline.h"
#include "game/player/PlayerSprintOffline.h"
#include "game/weapons/Police9mm.h"

namespace dm::testing {

namespace {
template <class T>
char Bit(const T* member) {
  return member ? (member->IsActive() ? '1' : '0') : '-';
}
}  // namespace

std::string CampaignLevel::Control() {
  std::string bits;
  const auto* motor = player->GetComponent<CharacterMotor>();
  // The motor answers with its own canControl flag, where the other members answer with IsActive.
  bits += motor ? (motor->canControl ? '1' : '0') : '-';
  bits += Bit(player->GetComponent<FPSInputController>());
  bits += Bit(player->GetComponent<PlayerSprintOffline>());
  bits += Bit(player->GetComponent<PlayerHealthOffline>());
  bits += Bit(player->GetComponent<FlashlightOffline>());
  bits += Bit(player->GetComponent<CharacterMotorHeadBob>());
  bits += Bit(manager->colt45.get());
  // An absent child yields a dash as well, which keeps the string at eight characters.
  SceneObject* feet = player->Child(2);
  bits += Bit(feet ? feet->GetComponent<FootStepSoundManager>() : nullptr);
  return bits;
}

}  // namespace dm::testing
