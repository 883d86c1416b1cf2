/*
 * Ties a trigger volume, the prompt and the button press into one pickup. Entering stores the
 * player in inside_, leaving clears it, and OnFrame acts only while it is set. Derived classes
 * decide through Counts whose entry matters and through Give whether a press uses the pickup up.
 */
#include "game/player/PickUpBase.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/PressEtoGet.h"

namespace dm {

void PickUpBase::Reflect(TypeBuilder<PickUpBase>& type) {
  type.Field("power", &PickUpBase::power)
      .Field("text", &PickUpBase::text)
      .Field("isBattery", &PickUpBase::isBattery)
      .Field("isAmmo", &PickUpBase::isAmmo);
}

void PickUpBase::OnCreate() { FindPrompt(); }
void PickUpBase::OnStart() { FindPrompt(); }

void PickUpBase::FindPrompt() {
  if (SceneObject* prompt = world().FindObject("Press E To Get")) text = Ref<PressEtoGet>(prompt->GetComponent<PressEtoGet>());
}

bool PickUpBase::IsPlayer(const Collider& other) const {
  return other.object().tag == "Player" && Counts(other.object());
}

void PickUpBase::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  inside_ = Ref<SceneObject>(&other.object());
  if (PressEtoGet* prompt = text.get()) prompt->isactive = true;
  SetObjectiveFlag(other.object(), true);
}

void PickUpBase::OnTriggerLeave(Collider& other) {
  if (!IsPlayer(other)) return;
  // Only the stored player's own exit empties the slot; another counted player leaving does not
  // end his stay.
  if (inside_.get() == &other.object()) inside_ = {};
  SetObjectiveFlag(other.object(), false);
  if (PressEtoGet* prompt = text.get()) prompt->HideButton();
}

void PickUpBase::OnFrame() {
  SceneObject* player = inside_.get();
  if (taken_ || !player || !world().input().GetButtonDown("Get")) return;
  // A refused pickup stays and keeps inside_, so a later press tries again.
  if (!Give(*player)) return;
  // Blocks a second Give should another frame run before the object is gone.
  taken_ = true;
  // Leaving is not reported for a pickup that goes: the player is no longer in one.
  SetObjectiveFlag(*player, false);
  world().Destroy(&object());
}

void PickUpBase::SetObjectiveFlag(SceneObject& player, bool on) {
  for (const auto& c : player.Components()) {
    if (c->IsDestroyed()) continue;
    if (const FieldInfo* flag = c->Type().FindField("isobjetive"))
      flag->set(*c, Value(on), player.world().Context());
  }
}

DM_REGISTER_COMPONENT(PickUpBase)

}  // namespace dm
