/*
 * Hands its fields to SpawnZombies and marks the trigger used only when at least one zombie was
 * created. Settling runs the same step in claim-only mode.
 */
#include "game/campaign/TriggerAct_ZombieSpawn.h"

#include "engine/scene/TypeBuilder.h"
#include "game/campaign/TriggerSteps.h"

namespace dm {

void TriggerAct_ZombieSpawn::Reflect(TypeBuilder<TriggerAct_ZombieSpawn>& type) {
  type.Base<CampaignTrigger>()
      .Field("zombie", &TriggerAct_ZombieSpawn::zombie)
      .Field("spawns", &TriggerAct_ZombieSpawn::spawns)
      .Field("tagSpawn", &TriggerAct_ZombieSpawn::tagSpawn)
      .Field("npcMax", &TriggerAct_ZombieSpawn::npcMax)
      .Field("amount", &TriggerAct_ZombieSpawn::amount);
}

void TriggerAct_ZombieSpawn::Fire() {
  // The order refers to `spawns` and `amount` themselves, so the call updates this trigger's list
  // and running count.
  if (SpawnZombies(world(), {zombie, spawns, tagSpawn, npcMax, amount}) > 0) use = true;
}

void TriggerAct_ZombieSpawn::Settle() { SpawnZombies(world(), {zombie, spawns, tagSpawn, npcMax, amount, true}); }

DM_REGISTER_COMPONENT(TriggerAct_ZombieSpawn)

}  // namespace dm
