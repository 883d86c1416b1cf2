/*
 * Copies the settings into an order for the companion steps, resolving each reference at the call;
 * the caller supplies objActive, and time and jtag are left out.
 */
#include "game/campaign/CompanionSettings.h"

#include "game/campaign/TriggerSteps.h"

namespace dm {

CompanionOrder CompanionSettings::Order(bool objActive) const {
  CompanionOrder order;
  order.companion = Zizedor.get();
  order.objActive = objActive;
  order.useDistance = useDistance;
  order.distance = distance.get();
  order.teleport = teleport;
  order.changedrotation = changedrotation;
  order.position = position.get();
  order.useIA = useIA;
  order.useTime = useTime;
  order.resetpos = resetpos;
  return order;
}

}  // namespace dm
