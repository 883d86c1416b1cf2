#include "game/campaign/CustScene.h"

#include "engine/scene/SceneObject.h"
#include "game/campaign/CustSceneManager.h"
#include "game/campaign/SwitchObjects.h"
#include "game/common/PlayerControl.h"

namespace dm {

void CustScene::Reflect(RecordBuilder<CustScene>& r) {
  r.Field("isCustScene", &CustScene::isCustScene)
      .Field("disablePlayer", &CustScene::disablePlayer)
      .Field("scriptsforplayer", &CustScene::scriptsforplayer)
      .Field("meshesforplayer", &CustScene::meshesforplayer)
      .Field("useCamAnim", &CustScene::useCamAnim)
      .Field("camAnim", &CustScene::camAnim)
      .Field("useObjects", &CustScene::useObjects)
      .Field("activeObjs", &CustScene::activeObjs)
      .Field("deactiveObjs", &CustScene::deactiveObjs)
      .Field("secondsWaitAnim", &CustScene::secondsWaitAnim)
      .Field("specialObjects", &CustScene::specialObjects)
      .Field("specialTime", &CustScene::specialTime)
      .Field("isEnd", &CustScene::isEnd)
      .Field("intermediumanim", &CustScene::intermediumanim)
      .Field("endTime", &CustScene::endTime)
      .Field("cam2", &CustScene::cam2);
}

namespace {

// The campaign player carries the offline twins of the control set; the hands go with them.
void SetPlayerControl(CustSceneManager& manager, bool active) {
  manager.iscustscene = !active;
  if (SceneObject* player = manager.player.get()) PlayerControl::SetOffline(*player, active);
  if (SceneObject* hands = manager.hands.get()) hands->SetActive(active);
}

}  // namespace

void BeginCustScene(const CustScene& scene, CustSceneManager* manager) {
  if (!scene.isCustScene) return;
  if (scene.disablePlayer && manager) SetPlayerControl(*manager, false);
  if (scene.useCamAnim)
    if (SceneObject* cam = scene.camAnim.get()) cam->SetActive(true);
  if (scene.useObjects) {
    SwitchObjects(scene.activeObjs, true);
    SwitchObjects(scene.deactiveObjs, false);
  }
}

Routine EndCustSceneLater(const CustScene& scene, const Ref<CustSceneManager>& manager) {
  co_await WaitSeconds(scene.secondsWaitAnim);
  if (!scene.isCustScene) co_return;
  if (scene.disablePlayer && !scene.isEnd)
    if (CustSceneManager* m = manager.get()) SetPlayerControl(*m, true);
  if (scene.useCamAnim)
    if (SceneObject* cam = scene.camAnim.get()) cam->SetActive(false);
  if (scene.useObjects) SwitchObjects(scene.activeObjs, false);
}

}  // namespace dm
