/*
 * Switches the listed objects off, both when the trigger fires and when it is settled; of the two,
 * only firing marks the trigger used here.
 */
#include "game/campaign/TriggerAct_DeactiveObj.h"

#include "engine/scene/TypeBuilder.h"
#include "game/campaign/SwitchObjects.h"

namespace dm {

void TriggerAct_DeactiveObj::Reflect(TypeBuilder<TriggerAct_DeactiveObj>& type) {
  type.Base<CampaignTrigger>().Field("deactiveObjs", &TriggerAct_DeactiveObj::deactiveObjs);
}

void TriggerAct_DeactiveObj::Fire() {
  SwitchObjects(deactiveObjs, false);
  use = true;
}

void TriggerAct_DeactiveObj::Settle() { SwitchObjects(deactiveObjs, false); }

DM_REGISTER_COMPONENT(TriggerAct_DeactiveObj)

}  // namespace dm
