/*
 * Gathers the trigger's fields into one NpcOrder and hands it to OrderNpc, which applies it within
 * the call. If OrderNpc returns true, the wake-up is still due and Fire starts ActiveNPC to do it
 * after `time` seconds. Settle sends the same order without the delay.
 */
#include "game/campaign/TriggerAct_UseNPC.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/TriggerSteps.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"

namespace dm {

void TriggerAct_UseNPC::Reflect(TypeBuilder<TriggerAct_UseNPC>& type) {
  type.Base<CampaignTrigger>()
      .Field("npc", &TriggerAct_UseNPC::npc)
      .Field("position", &TriggerAct_UseNPC::position)
      .Field("positions", &TriggerAct_UseNPC::positions)
      .Field("useDistance", &TriggerAct_UseNPC::useDistance)
      .Field("isObjActive", &TriggerAct_UseNPC::isObjActive)
      .Field("teleport", &TriggerAct_UseNPC::teleport)
      .Field("resetpos", &TriggerAct_UseNPC::resetpos)
      .Field("changedrotation", &TriggerAct_UseNPC::changedrotation)
      .Field("UseIA", &TriggerAct_UseNPC::UseIA)
      .Field("useTime", &TriggerAct_UseNPC::useTime)
      .Field("time", &TriggerAct_UseNPC::time)
      .Field("updatedistancemin", &TriggerAct_UseNPC::updatedistancemin)
      .Field("distancemin", &TriggerAct_UseNPC::distancemin)
      .Field("updateplayertag", &TriggerAct_UseNPC::updateplayertag)
      .Field("playertag", &TriggerAct_UseNPC::playertag)
      .Field("action", &TriggerAct_UseNPC::action)
      .Method("ActiveNPC", &TriggerAct_UseNPC::ActiveNPC);
}

NpcOrder TriggerAct_UseNPC::Order() const {
  NpcOrder order;
  order.npc = npc.get();
  order.objActive = isObjActive;
  order.useDistance = useDistance;
  order.teleport = teleport;
  order.changedrotation = changedrotation;
  order.position = position.get();
  order.useIA = UseIA;
  order.useTime = useTime;
  order.resetpos = resetpos;
  // The order points at this trigger's own fields, so it must not outlive the trigger. A null
  // pointer means no change: with updatedistancemin false, the pogrel keeps its present
  // distancemin.
  if (updatedistancemin) order.distancemin = &distancemin;
  if (updateplayertag) order.playertag = &playertag;
  return order;
}

void TriggerAct_UseNPC::Fire() {
  // Marked before the check, so a trigger with no NPC writes its log line and still counts as
  // used.
  use = true;
  const NpcOrder order = Order();
  if (!order.npc) return world().log().Line("Trigger '" + object().name + "' has no NPC to order");
  if (OrderNpc(order)) StartRoutine(ActiveNPC());
}

Routine TriggerAct_UseNPC::ActiveNPC() { return WakeNpcLater(npc, time); }

void TriggerAct_UseNPC::Settle() {
  NpcOrder order = Order();
  // With the timer off, OrderNpc sets isActive from UseIA straight away and returns false, so
  // there is no routine to start.
  order.useTime = false;
  if (order.npc) OrderNpc(order);
}

DM_REGISTER_COMPONENT(TriggerAct_UseNPC)

}  // namespace dm
