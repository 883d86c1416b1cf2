#include "game/campaign/TriggerAct_UseZizedor.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/TriggerSteps.h"
#include "game/enemies/DistanceManager.h"
#include "game/enemies/ZizedorIA.h"

namespace dm {

void TriggerAct_UseZizedor::Reflect(TypeBuilder<TriggerAct_UseZizedor>& type) {
  type.Base<CampaignTrigger>()
      .Field("Zizedor", &TriggerAct_UseZizedor::Zizedor)
      .Field("isObjActive", &TriggerAct_UseZizedor::isObjActive)
      .Field("useDistance", &TriggerAct_UseZizedor::useDistance)
      .Field("distance", &TriggerAct_UseZizedor::distance)
      .Field("teleport", &TriggerAct_UseZizedor::teleport)
      .Field("changedrotation", &TriggerAct_UseZizedor::changedrotation)
      .Field("position", &TriggerAct_UseZizedor::position)
      .Field("useIA", &TriggerAct_UseZizedor::useIA)
      .Field("useTime", &TriggerAct_UseZizedor::useTime)
      .Field("time", &TriggerAct_UseZizedor::time)
      .Field("resetpos", &TriggerAct_UseZizedor::resetpos)
      .Field("jtag", &TriggerAct_UseZizedor::jtag)
      .Field("updatedistancemin", &TriggerAct_UseZizedor::updatedistancemin)
      .Field("distancemin", &TriggerAct_UseZizedor::distancemin)
      .Field("updatezombietag", &TriggerAct_UseZizedor::updatezombietag)
      .Field("zombietag", &TriggerAct_UseZizedor::zombietag)
      .Method("ZizedorActive", &TriggerAct_UseZizedor::ZizedorActive);
}

CompanionOrder TriggerAct_UseZizedor::Order() const {
  CompanionOrder order;
  order.companion = Zizedor.get();
  order.objActive = isObjActive;
  order.useDistance = useDistance;
  order.distance = distance.get();
  order.teleport = teleport;
  order.changedrotation = changedrotation;
  order.position = position.get();
  order.useIA = useIA;
  order.useTime = useTime;
  order.resetpos = resetpos;
  if (updatedistancemin) order.distancemin = &distancemin;
  if (updatezombietag) order.zombietag = &zombietag;
  return order;
}

void TriggerAct_UseZizedor::Fire() {
  use = true;
  const CompanionOrder order = Order();
  if (!order.companion) return world().log().Line("Trigger '" + object().name + "' has no companion to order");
  if (OrderCompanion(order)) StartRoutine(ZizedorActive());
}

Routine TriggerAct_UseZizedor::ZizedorActive() { return WakeCompanionLater(Zizedor, time); }

void TriggerAct_UseZizedor::Settle() {
  CompanionOrder order = Order();
  order.useTime = false;
  if (order.companion) OrderCompanion(order);
}

DM_REGISTER_COMPONENT(TriggerAct_UseZizedor)

}  // namespace dm
