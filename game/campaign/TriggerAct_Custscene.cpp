/*
 * Plays a cut scene from settings the component inherits, using the same shared steps as the
 * general trigger. Fire runs the opening and then starts a routine for each part that is switched
 * on, while Settle applies the outcome without routines. Both get their participants from Cast.
 */
#include "game/campaign/TriggerAct_Custscene.h"

#include "engine/scene/TypeBuilder.h"
#include "game/campaign/CustSceneManager.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/ZizedorIA.h"

namespace dm {

void TriggerAct_Custscene::Reflect(TypeBuilder<TriggerAct_Custscene>& type) {
  type.Base<CampaignTrigger>()
      .Field("manager", &TriggerAct_Custscene::manager)
      .Field("useSkinMesh", &TriggerAct_Custscene::useSkinMesh);
  // Lists the inherited scene settings as this component's own fields, so level data writes them
  // directly on the component, where TriggerAct nests them under custScene.
  CustScene::Fields<TriggerAct_Custscene>(type);
  type.Field("Zizedor", &TriggerAct_Custscene::Zizedor)
      .Field("jtag", &TriggerAct_Custscene::jtag)
      .Field("npc", &TriggerAct_Custscene::npc)
      .Field("position", &TriggerAct_Custscene::position)
      .Field("updateplayertag", &TriggerAct_Custscene::updateplayertag)
      .Field("playertag", &TriggerAct_Custscene::playertag)
      .Method("StartCustScene", &TriggerAct_Custscene::StartCustScene)
      .Method("StartSpecialCustScene", &TriggerAct_Custscene::StartSpecialCustScene)
      .Method("EndAnim", &TriggerAct_Custscene::EndAnim)
      .Method("EndCampaign", &TriggerAct_Custscene::EndCampaign);
}

CustSceneCast TriggerAct_Custscene::Cast() const {
  CustSceneCast cast;
  cast.manager = manager;
  // Fixed to true here, whereas the mesh switch below follows useSkinMesh from level data.
  cast.switchLight1 = true;
  cast.switchMeshes = useSkinMesh;
  cast.companion = Zizedor;
  cast.companionTag = jtag;
  cast.npc = npc;
  cast.npcPlace = position;
  // Without updateplayertag the target keeps its default and playertag has no effect.
  if (updateplayertag) cast.npcTarget = playertag;
  return cast;
}

void TriggerAct_Custscene::Fire() {
  const CustScene& scene = *this;
  BeginCustScene(scene, Cast());
  // Each flag adds its own routines after the opening has run; with all three set, four routines
  // run side by side.
  if (isCustScene) StartRoutine(StartCustScene());
  if (specialObjects) StartRoutine(StartSpecialCustScene());
  if (isEnd) {
    StartRoutine(EndAnim());
    StartRoutine(EndCampaign());
  }
  use = true;
}

// Passing *this hands over the inherited scene settings, and Cast is called anew for each routine
// as it is created.
Routine TriggerAct_Custscene::StartCustScene() { return EndCustSceneLater(*this, Cast()); }
Routine TriggerAct_Custscene::StartSpecialCustScene() { return SpecialStepLater(*this, Cast()); }
Routine TriggerAct_Custscene::EndAnim() { return EndAnimLater(*this, Cast()); }
Routine TriggerAct_Custscene::EndCampaign() { return EndCampaignLater(*this, world()); }

void TriggerAct_Custscene::Settle() { SettleCustScene(*this, Cast()); }

DM_REGISTER_COMPONENT(TriggerAct_Custscene)

}  // namespace dm
