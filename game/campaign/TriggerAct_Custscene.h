#pragma once
// A trigger that plays one cutscene, from its own fields rather than a record: the general
// trigger's `custscene` kind, plus the manager's light switched with the hands, the body meshes
// only on request, and the released pogrel's new target tag.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"
#include "game/campaign/CustScene.h"

namespace dm {

class CustSceneManager;

class TriggerAct_Custscene : public CampaignTrigger, public CustScene {
  DM_COMPONENT(TriggerAct_Custscene)
 public:
  TriggerAct_Custscene() { colTag = "Player"; }
  Ref<CustSceneManager> manager;
  bool useSkinMesh = true;
  Ref<ZizedorIA> Zizedor;
  std::string jtag = "Zizedor";
  Ref<PogrelRegenerateIAOffline> npc;
  Ref<SceneObject> position;
  bool updateplayertag = false;
  std::string playertag = "Player";

  Routine StartCustScene();
  Routine StartSpecialCustScene();
  Routine EndAnim();
  Routine EndCampaign();

 protected:
  void Fire() override;
  void Settle() override;

 private:
  CustSceneCast Cast() const;
};

}  // namespace dm
