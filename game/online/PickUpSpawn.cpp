/*
 * Runs a countdown that places pickups in the local scene. The timer fills up to `totseconds`, a
 * drop empties it and takes one from `amount`, and Reset restores both. Objects in matches where
 * they have no use destroy themselves at creation.
 */
#include "game/online/PickUpSpawn.h"

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/WireContract.h"

namespace dm {

void PickUpSpawn::Reflect(TypeBuilder<PickUpSpawn>& type) {
  type.Field("amount", &PickUpSpawn::amount)
      .Field("maxAmount", &PickUpSpawn::maxAmount)
      .Field("seconds", &PickUpSpawn::seconds)
      .Field("totseconds", &PickUpSpawn::totseconds)
      .Field("positions", &PickUpSpawn::positions)
      .Field("pickup", &PickUpSpawn::pickup)
      .Field("isWeapon", &PickUpSpawn::isWeapon)
      .Field("Objtag", &PickUpSpawn::Objtag)
      .Method("Reset", &PickUpSpawn::Reset);
}

void PickUpSpawn::OnCreate() {
  const PreferenceStore& prefs = world().prefs();
  // Weapon chargers are for the pistol; the regenerated enemy picks up nothing.
  if (isWeapon && prefs.GetInt(PrefKeys::WeaponType) != 0) world().Destroy(&object());
  if (world().net().IsMasterClient() && prefs.GetString(PrefKeys::GameMode) == wire::kMassacre)
    world().Destroy(&object());
}

void PickUpSpawn::OnFrame() {
  if (seconds < totseconds) seconds += world().time().deltaTime;
  if (seconds >= totseconds && amount != 0) Drop();
}

void PickUpSpawn::Drop() {
  // Returning before the timer and the amount are touched means the drop is tried again next
  // frame.
  if (positions.empty()) return;
  Random& random = world().random();
  const int count = static_cast<int>(positions.size());
  const Ref<SceneObject>& at = positions[static_cast<size_t>(random.Range(0, count))];
  // A second, independent draw, so position and rotation may come from the same entry or from two
  // different ones.
  const Ref<SceneObject>& turned = positions[static_cast<size_t>(random.Range(0, count))];
  if (!at || !turned) return;
  --amount;
  seconds = 0.0f;
  if (SceneObject* dropped = world().Instantiate(pickup, at->Position(), turned->Rotation()); dropped && !Objtag.empty())
    dropped->tag = Objtag;  // what Reset() clears away
}

void PickUpSpawn::Reset() {
  // The first drop after a reset comes a full `totseconds` later.
  seconds = 0.0f;
  amount = maxAmount;
  if (Objtag.empty()) return;
  // Objects are found by tag alone, so spawners sharing an Objtag clear each other's drops too.
  for (SceneObject* dropped : world().FindObjectsWithTag(Objtag)) world().Destroy(dropped);
}

DM_REGISTER_COMPONENT(PickUpSpawn)

}  // namespace dm
