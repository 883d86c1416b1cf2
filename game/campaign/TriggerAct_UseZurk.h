#pragma once
// A trigger that starts the crawler hunting and shows its attack volumes.

#include "engine/core/Ref.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class ZurkCrawler;

class TriggerAct_UseZurk : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_UseZurk)
 public:
  Ref<ZurkCrawler> zurk;

 protected:
  void Fire() override;
  void Settle() override;
};

}  // namespace dm
