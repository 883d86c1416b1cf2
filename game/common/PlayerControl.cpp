#include "game/common/PlayerControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"
#include "game/online/PlayerControllerManager.h"
#include "game/online/PlayerEnemy.h"
#include "game/player/CharacterMotorHeadBob.h"
#include "game/player/FPSInputController.h"
#include "game/player/Flashlight.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/FootStepSoundManager.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerHealthOffline.h"
#include "game/player/PlayerSprint.h"
#include "game/player/PlayerSprintOffline.h"
#include "game/weapons/Colt45.h"
#include "game/weapons/Melee.h"
#include "game/weapons/Police9mm.h"

namespace dm {

// The members of the set.

namespace {

// The footsteps sit on the player's third child.
constexpr size_t kFootstepsChild = 2;

void SetMovement(SceneObject& player, bool active) {
  if (auto* motor = player.GetComponent<CharacterMotor>()) motor->canControl = active;
  if (auto* input = player.GetComponent<FPSInputController>()) input->SetIsActive(active);
}

template <class Sprint>
void SetSprint(SceneObject& player, bool active) {
  if (auto* sprint = player.GetComponent<Sprint>()) {
    sprint->SetIsActive(active);
    if (!active) sprint->isRun = false;  // taking control away ends a sprint
  }
}

// The flashlight sits on the player; the weapons on the first-person rig under his camera,
// shown or hidden (all of them are switched, whichever he carries).
template <class Torch, class... Weapons>
void SetArms(SceneObject& player, bool active) {
  if (auto* light = player.GetComponent<Torch>()) light->SetIsActive(active);
  (
      [&] {
        for (auto* weapon : player.GetComponentsInChildren<Weapons>(true)) weapon->SetIsActive(active);
      }(),
      ...);
}

void SetHeadBob(SceneObject& player, bool active) {
  if (auto* bob = player.GetComponent<CharacterMotorHeadBob>()) bob->SetIsActive(active);
}

void SetFootsteps(SceneObject& player, bool active) {
  if (SceneObject* feet = player.Child(kFootstepsChild))
    if (auto* steps = feet->GetComponent<FootStepSoundManager>()) steps->SetIsActive(active);
}

void StopFootstepSound(SceneObject& player) {
  if (SceneObject* feet = player.Child(kFootstepsChild))
    if (auto* sound = feet->GetComponent<AudioSource>()) sound->Stop();
}

// The regenerated enemy's own members: the creature's input and its avatar set-up, which
// is switched on and off whole.
void SetCreature(SceneObject& avatar, PlayerEnemy& creature, bool active) {
  creature.SetIsActive(active);
  if (auto* setUp = avatar.GetComponent<PlayerControllerManager>()) setUp->SetEnabled(active);
}

}  // namespace

void PlayerControl::SetOnline(SceneObject& avatar, bool active) {
  if (auto* creature = avatar.GetComponent<PlayerEnemy>()) {
    SetMovement(avatar, active);
    SetCreature(avatar, *creature, active);
    SetHeadBob(avatar, active);
    return;
  }
  SetMovement(avatar, active);
  SetSprint<PlayerSprint>(avatar, active);
  if (auto* health = avatar.GetComponent<PlayerHealth>()) health->SetIsActive(active);
  SetArms<Flashlight, Colt45, Melee>(avatar, active);
  SetHeadBob(avatar, active);
  SetFootsteps(avatar, active);
  // Head bob and footsteps freeze where they are when switched off; the steps must not ring on.
  if (!active) StopFootstepSound(avatar);
}

void PlayerControl::StopFootsteps(SceneObject& player) { StopFootstepSound(player); }

void PlayerControl::SetOffline(SceneObject& player, bool active) {
  SetMovement(player, active);
  SetSprint<PlayerSprintOffline>(player, active);
  if (auto* health = player.GetComponent<PlayerHealthOffline>()) health->SetIsActive(active);
  SetArms<FlashlightOffline, Police9mm>(player, active);
  SetHeadBob(player, active);
  SetFootsteps(player, active);
}

}  // namespace dm
