#pragma once
// A trigger that starts a conversation in the player's language. In a language other than
// Spanish (0) or English (1) it stays armed and tries again each frame.

#include "game/campaign/CampaignTrigger.h"
#include "game/campaign/Dialogue.h"

namespace dm {

class TriggerAct_Dialogue : public CampaignTrigger {
  DM_COMPONENT(TriggerAct_Dialogue)
 public:
  Dialogue english;
  Dialogue spanish;
  float smooth = 0.0f;

 protected:
  void Fire() override;
};

}  // namespace dm
