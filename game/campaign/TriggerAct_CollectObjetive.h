#pragma once
// A trigger that makes an objective item collectable, at once (with its "Get" prompt) or after
// `time` seconds (the prompt left as it is).

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class CollectObject;

class TriggerAct_CollectObjetive : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_CollectObjetive)
 public:
  bool useTime = false;
  float time = 0.0f;
  Ref<CollectObject> obj;

  Routine CollectObjetiveActive();

 protected:
  void Fire() override;
  void Settle() override;
};

}  // namespace dm
