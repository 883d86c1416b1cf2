/*
 * Makes one objective item collectable, either directly or through a routine that waits first.
 * Settle reaches the same end state without the wait.
 */
#include "game/campaign/TriggerAct_CollectObjetive.h"

#include "engine/scene/TypeBuilder.h"
#include "game/campaign/CollectObject.h"
#include "game/campaign/TriggerSteps.h"

namespace dm {

void TriggerAct_CollectObjetive::Reflect(TypeBuilder<TriggerAct_CollectObjetive>& type) {
  type.Base<CampaignTrigger>()
      .Field("useTime", &TriggerAct_CollectObjetive::useTime)
      .Field("time", &TriggerAct_CollectObjetive::time)
      .Field("obj", &TriggerAct_CollectObjetive::obj)
      .Method("CollectObjetiveActive", &TriggerAct_CollectObjetive::CollectObjetiveActive);
}

void TriggerAct_CollectObjetive::Fire() {
  // Marked before the item is touched, so the trigger counts as used while the routine is still
  // waiting.
  use = true;
  if (useTime) StartRoutine(CollectObjetiveActive());
  else obj->MakeCollectable(true);
}

Routine TriggerAct_CollectObjetive::CollectObjetiveActive() { return CollectObjetiveSteps(obj, time); }

void TriggerAct_CollectObjetive::Settle() {
  // The negation keeps the prompt rule of the live path: useTime false gives true and shows the
  // prompt, useTime true gives false and leaves it.
  if (CollectObject* item = obj.get()) item->MakeCollectable(!useTime);
}

DM_REGISTER_COMPONENT(TriggerAct_CollectObjetive)

}  // namespace dm
