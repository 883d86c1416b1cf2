/*
 * Activates a list of objects when the trigger fires and again when a resumed campaign is settled;
 * Fire alone also marks the trigger used.
 */
#include "game/campaign/TriggerAct_ActiveObj.h"

#include "engine/scene/TypeBuilder.h"
#include "game/campaign/SwitchObjects.h"

namespace dm {

void TriggerAct_ActiveObj::Reflect(TypeBuilder<TriggerAct_ActiveObj>& type) {
  type.Base<CampaignTrigger>().Field("activeObjs", &TriggerAct_ActiveObj::activeObjs);
}

void TriggerAct_ActiveObj::Fire() {
  SwitchObjects(activeObjs, true);
  use = true;
}

void TriggerAct_ActiveObj::Settle() { SwitchObjects(activeObjs, true); }

DM_REGISTER_COMPONENT(TriggerAct_ActiveObj)

}  // namespace dm
