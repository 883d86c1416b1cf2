#pragma once
// A trigger that writes the campaign checkpoint and blinks the save notice three times.

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"

namespace dm {

class CustSceneManager;
class DayNightCycle;
class Text;

class TriggerAct_Save : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_Save)
 public:
  TriggerAct_Save() { colTag = "Player"; }
  Ref<DayNightCycle> cycle;
  Ref<CustSceneManager> manager;
  Ref<Text> saveText;
  int curTrigger = 0;

  Routine SaveProgress();

 protected:
  void Fire() override;
};

}  // namespace dm
