#pragma once
// The settings of a cutscene and the sequence that plays it, shared by the general trigger's
// `custscene` kind and the single-purpose `TriggerAct_Custscene`.
//
// The main phase takes control from the player (`disablePlayer`), shows the body meshes, the
// animated camera and the shown objects, and after `secondsWaitAnim` seconds undoes all of it.
// The special step (`specialObjects`) releases the escorted pogrel and re-tags the companion
// `specialTime` seconds in. The last cutscene (`isEnd`) never gives control back: it cuts to the
// closing camera at `intermediumanim` and returns to "MENU" at `endTime`.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/Record.h"

namespace dm {

class CustSceneManager;
class PogrelRegenerateIAOffline;
class SceneObject;
class World;
class ZizedorIA;

struct CustScene {
  static constexpr const char* kRecordName = "CustScene";
  bool isCustScene = false;
  bool disablePlayer = false;
  std::vector<Ref<SceneObject>> meshesforplayer;
  bool useCamAnim = false;
  Ref<SceneObject> camAnim;
  bool useObjects = false;
  std::vector<Ref<SceneObject>> activeObjs;
  std::vector<Ref<SceneObject>> deactiveObjs;
  float secondsWaitAnim = 5.0f;
  bool specialObjects = false;
  float specialTime = 20.0f;
  bool isEnd = false;
  float intermediumanim = 25.0f;
  float endTime = 30.0f;
  Ref<SceneObject> cam2;

  static void Reflect(RecordBuilder<CustScene>& r) { Fields<CustScene>(r); }
  // Lists the fields on a holder's reflection: the general trigger's `custScene` record, or
  // TriggerAct_Custscene, which holds them as its own fields under the same names.
  template <class Owner, class Builder>
  static void Fields(Builder& b) {
    b.Field("isCustScene", Inherited<Owner>(&CustScene::isCustScene))
        .Field("disablePlayer", Inherited<Owner>(&CustScene::disablePlayer))
        .Field("meshesforplayer", Inherited<Owner>(&CustScene::meshesforplayer))
        .Field("useCamAnim", Inherited<Owner>(&CustScene::useCamAnim))
        .Field("camAnim", Inherited<Owner>(&CustScene::camAnim))
        .Field("useObjects", Inherited<Owner>(&CustScene::useObjects))
        .Field("activeObjs", Inherited<Owner>(&CustScene::activeObjs))
        .Field("deactiveObjs", Inherited<Owner>(&CustScene::deactiveObjs))
        .Field("secondsWaitAnim", Inherited<Owner>(&CustScene::secondsWaitAnim))
        .Field("specialObjects", Inherited<Owner>(&CustScene::specialObjects))
        .Field("specialTime", Inherited<Owner>(&CustScene::specialTime))
        .Field("isEnd", Inherited<Owner>(&CustScene::isEnd))
        .Field("intermediumanim", Inherited<Owner>(&CustScene::intermediumanim))
        .Field("endTime", Inherited<Owner>(&CustScene::endTime))
        .Field("cam2", Inherited<Owner>(&CustScene::cam2));
  }
};

// What the two cutscene triggers take from different places.
struct CustSceneCast {
  Ref<CustSceneManager> manager;
  bool switchLight1 = false;  // the manager's light1 goes with the hands
  bool switchMeshes = true;   // the body meshes show during the main phase
  Ref<ZizedorIA> companion;   // the special step re-tags it ...
  std::string companionTag;
  Ref<PogrelRegenerateIAOffline> npc;  // ... and releases this pogrel at `npcPlace`
  Ref<SceneObject> npcPlace;
  std::optional<std::string> npcTarget;  // and gives it this target tag
};

// The start phase, in the frame the trigger fires.
void BeginCustScene(const CustScene& scene, const CustSceneCast& cast);
// The end of the main phase, `secondsWaitAnim` seconds after the start.
Routine EndCustSceneLater(const CustScene& scene, CustSceneCast cast);
// The special step, `specialTime` seconds after the start; `scene.specialObjects` is read then.
Routine SpecialStepLater(const CustScene& scene, CustSceneCast cast);
// The cut to the closing camera, `intermediumanim` seconds after the start.
Routine EndAnimLater(const CustScene& scene, CustSceneCast cast);
// The return to "MENU", `endTime` seconds after the start. The checkpoint stays.
Routine EndCampaignLater(const CustScene& scene, World& world);
// What a cutscene that has played leaves behind, at once: the special step's pogrel and tag,
// and the objects it switched off.
void SettleCustScene(const CustScene& scene, const CustSceneCast& cast);

}  // namespace dm
