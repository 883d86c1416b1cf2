#pragma once
// A trigger that activates its objects, in list order (used even when the list is empty).

#include <vector>

#include "engine/core/Ref.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class TriggerAct_ActiveObj : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_ActiveObj)
 public:
  TriggerAct_ActiveObj() { colTag = "Player"; }
  std::vector<Ref<SceneObject>> activeObjs;

 protected:
  void Fire() override;
  void Settle() override;
};

}  // namespace dm
