#include "game/common/PlayerControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/SceneObject.h"

namespace dm {
namespace {

// The footsteps sit on the player's third child.
constexpr size_t kFootstepsChild = 2;

// Every member in the player's tree, shown or hidden (all the weapons of the rig are
// switched, whichever he carries).
void SetMembers(SceneObject& object, bool active) {
  for (const auto& component : object.Components())
    if (!component->IsDestroyed())
      if (auto* member = dynamic_cast<ControlMember*>(component.get())) member->SetControlled(active);
  for (size_t i = 0; SceneObject* child = object.Child(i); ++i) SetMembers(*child, active);
}

bool HasMember(const SceneObject& object) {
  for (const auto& component : object.Components())
    if (!component->IsDestroyed() && dynamic_cast<ControlMember*>(component.get())) return true;
  return false;
}

void SetAll(SceneObject& player, bool active) {
  if (auto* motor = player.GetComponent<CharacterMotor>()) motor->canControl = active;
  SetMembers(player, active);
}

}  // namespace

void PlayerControl::SetOnline(SceneObject& avatar, bool active) {
  SetAll(avatar, active);
  // Footsteps the set has frozen must not ring on (the creature's feet are no member).
  SceneObject* feet = avatar.Child(kFootstepsChild);
  if (!active && feet && HasMember(*feet)) StopFootsteps(avatar);
}

void PlayerControl::SetOffline(SceneObject& player, bool active) { SetAll(player, active); }

void PlayerControl::StopFootsteps(SceneObject& player) {
  if (SceneObject* feet = player.Child(kFootstepsChild))
    if (auto* sound = feet->GetComponent<AudioSource>()) sound->Stop();
}

}  // namespace dm
