#pragma once
// A trigger that shows an objective text in the player's language, at once or after `time`
// seconds, and clears its label `deactiveTime` seconds after showing it.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class Text;

class TriggerAct_Objetive : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_Objetive)
 public:
  Ref<Text> label;
  std::vector<std::string> objetivetext;  // element 0 Spanish, element 1 English
  bool useTime = false;
  float time = 0.0f;
  float deactiveTime = 0.0f;

  void DeactiveObjetive();
  Routine NewObjetive();

 protected:
  void Fire() override;
};

}  // namespace dm
