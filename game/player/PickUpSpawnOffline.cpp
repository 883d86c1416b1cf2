/*
 * Fixes a count from the stored difficulty, waits, then places pickups at tagged points until the
 * count or the points run out. The running total is kept in amount, so a value already there
 * reduces what is placed.
 */
#include "game/player/PickUpSpawnOffline.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void PickUpSpawnOffline::Reflect(TypeBuilder<PickUpSpawnOffline>& type) {
  type.Field("mag", &PickUpSpawnOffline::mag)
      .Field("amount", &PickUpSpawnOffline::amount)
      .Field("maxAmount", &PickUpSpawnOffline::maxAmount)
      .Field("difficulty", &PickUpSpawnOffline::difficulty)
      .Field("tagSpawn", &PickUpSpawnOffline::tagSpawn)
      .Field("allAmount", &PickUpSpawnOffline::allAmount)
      .Method("Spawn", &PickUpSpawnOffline::Spawn);
}

// Both start a placing routine; the first to finish switches the spawner off, which ends
// the other before it places anything.
void PickUpSpawnOffline::OnCreate() { Begin(); }
void PickUpSpawnOffline::OnStart() { Begin(); }

void PickUpSpawnOffline::Begin() {
  difficulty = GetIntOr(world().prefs(), PrefKeys::Difficulty, 0);
  // A difficulty outside the list keeps maxAmount as it was: with the defaults, 1 gives 10 and 3
  // leaves 14.
  if (difficulty >= 0 && static_cast<size_t>(difficulty) < allAmount.size())
    maxAmount = allAmount[static_cast<size_t>(difficulty)];
  StartRoutine(Spawn());
}

Routine PickUpSpawnOffline::Spawn() {
  co_await WaitSeconds{kDelaySeconds};
  if (amount < maxAmount) {
    for (SceneObject* point : world().FindObjectsWithTag(tagSpawn)) {
      if (amount >= maxAmount) break;
      world().Instantiate(mag, point->Position(), point->Rotation());
      // The new tag keeps this point out of later searches for tagSpawn.
      point->tag = "Untagged";
      ++amount;
    }
  }
  // Reached even when the count was already met or no point was found.
  object().SetActive(false);
}

DM_REGISTER_COMPONENT(PickUpSpawnOffline)

}  // namespace dm
