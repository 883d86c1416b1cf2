/*
 * Builds a CompanionOrder from the shared companion settings plus this trigger's own switches and
 * passes it to OrderCompanion. A true result means the wake-up is still due, and Fire then starts
 * ZizedorActive. Settle clears the timer, so the whole order takes effect in one call.
 */
#include "game/campaign/TriggerAct_UseZizedor.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/TriggerSteps.h"
#include "game/enemies/DistanceManager.h"
#include "game/enemies/ZizedorIA.h"

namespace dm {

void TriggerAct_UseZizedor::Reflect(TypeBuilder<TriggerAct_UseZizedor>& type) {
  type.Base<CampaignTrigger>().Field("isObjActive", &TriggerAct_UseZizedor::isObjActive);
  CompanionSettings::Reflect<TriggerAct_UseZizedor>(type);
  type.Field("updatedistancemin", &TriggerAct_UseZizedor::updatedistancemin)
      .Field("distancemin", &TriggerAct_UseZizedor::distancemin)
      .Field("updatezombietag", &TriggerAct_UseZizedor::updatezombietag)
      .Field("zombietag", &TriggerAct_UseZizedor::zombietag)
      .Method("ZizedorActive", &TriggerAct_UseZizedor::ZizedorActive);
}

CompanionOrder TriggerAct_UseZizedor::Order() const {
  CompanionOrder order = CompanionSettings::Order(isObjActive);
  // These are pointers into the trigger, not copies, so the order is meant for use during the
  // call. OrderCompanion writes a value only where the pointer is not null.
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
  // Without the timer, OrderCompanion returns false and sets isActive directly from useIA.
  order.useTime = false;
  if (order.companion) OrderCompanion(order);
}

DM_REGISTER_COMPONENT(TriggerAct_UseZizedor)

}  // namespace dm
