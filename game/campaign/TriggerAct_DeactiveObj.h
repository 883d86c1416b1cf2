#pragma once
// A trigger that deactivates its objects, in list order (used even when the list is empty).

#include <vector>

#include "engine/core/Ref.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class TriggerAct_DeactiveObj : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_DeactiveObj)
 public:
  TriggerAct_DeactiveObj() { colTag = "Player"; }
  std::vector<Ref<SceneObject>> deactiveObjs;

 protected:
  void Fire() override;
  void Settle() override;
};

}  // namespace dm
