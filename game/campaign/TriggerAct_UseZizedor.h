#pragma once
// A trigger that moves, switches and wakes the companion (its settings: CompanionSettings.h);
// beside what the general trigger's companion kind does, it can change his chase radius and the
// tag of his enemies.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"
#include "game/campaign/CompanionSettings.h"

namespace dm {

struct CompanionOrder;

class TriggerAct_UseZizedor : public CampaignTrigger, public CompanionSettings {
  DM_COMPONENT(TriggerAct_UseZizedor)
 public:
  TriggerAct_UseZizedor() { colTag = "Player"; }
  bool isObjActive = false;  // show him (true) or hide him
  bool updatedistancemin = false;
  float distancemin = 100.0f;
  bool updatezombietag = false;
  std::string zombietag = "Zombie2";

  Routine ZizedorActive();

 protected:
  void Fire() override;
  void Settle() override;

 private:
  CompanionOrder Order() const;
};

}  // namespace dm
