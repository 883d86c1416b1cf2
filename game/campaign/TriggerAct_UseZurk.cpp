/*
 * Hands the referenced crawler to StartCrawler, both when the trigger fires and when it is
 * settled. Settle does nothing if the reference is empty.
 */
#include "game/campaign/TriggerAct_UseZurk.h"

#include "engine/scene/TypeBuilder.h"
#include "game/campaign/TriggerSteps.h"
#include "game/enemies/ZurkCrawler.h"

namespace dm {

void TriggerAct_UseZurk::Reflect(TypeBuilder<TriggerAct_UseZurk>& type) {
  type.Base<CampaignTrigger>().Field("zurk", &TriggerAct_UseZurk::zurk);
}

void TriggerAct_UseZurk::Fire() {
  use = true;
  StartCrawler(*zurk);
}

void TriggerAct_UseZurk::Settle() {
  if (ZurkCrawler* crawler = zurk.get()) StartCrawler(*crawler);
}

DM_REGISTER_COMPONENT(TriggerAct_UseZurk)

}  // namespace dm
