/*
 * Plays a cutscene as separate phases: BeginCustScene acts at once, and each routine waits its own
 * delay and then acts. With the default delays the main phase ends at 5 seconds, the special step
 * comes at 20, the closing cut at 25 and the menu at 30. The routines hold the scene by reference,
 * so it must outlive them, and any flag they test is read after the wait; those that take a cast
 * keep their own copy of it. SettleCustScene sets the lasting result without a wait.
 */
#include "game/campaign/CustScene.h"

#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/campaign/CustSceneManager.h"
#include "game/campaign/SwitchObjects.h"
#include "game/common/PlayerControl.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/ZizedorIA.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/MouseLookRecoil.h"

namespace dm {

namespace {

// The campaign player carries the offline twins of the control set; the hands, the play HUD
// (and, for the single-purpose trigger, the manager's light) go with them.
void SetPlayerControl(CustSceneManager& manager, const CustSceneCast& cast, bool active) {
  if (SceneObject* player = manager.player.get()) {
    PlayerControl::SetOffline(*player, active);
    if (!active) PlayerControl::StopFootsteps(*player);
  }
  if (SceneObject* hands = manager.hands.get()) hands->SetActive(active);
  if (SceneObject* hud = manager.hud.get()) hud->SetActive(active);
  if (cast.switchLight1)
    if (SceneObject* light = manager.light1.get()) light->SetActive(active);
}

void ShowMeshes(const CustScene& scene, bool shown) {
  for (const Ref<SceneObject>& body : scene.meshesforplayer)
    if (SceneObject* o = body.get())
      for (MeshRenderer* mesh : o->GetComponents<MeshRenderer>()) mesh->SetEnabled(shown);
}

// A switched-off camera object must neither draw nor hear while another camera plays.
void SetView(SceneObject* o, bool on) {
  // SetViews and EndAnimLater pass on what a reference yields unchecked, so null has to end here.
  if (!o) return;
  if (auto* camera = o->GetComponent<Camera>()) camera->SetEnabled(on);
}

void SetViews(const std::vector<Ref<SceneObject>>& objects, bool on) {
  for (const Ref<SceneObject>& o : objects) SetView(o.get(), on);
}

}  // namespace

void BeginCustScene(const CustScene& scene, const CustSceneCast& cast) {
  if (!scene.isCustScene) return;
  CustSceneManager* manager = cast.manager.get();
  // Without a manager the player keeps control, but the camera and the objects below still switch.
  if (scene.disablePlayer && manager) {
    manager->iscustscene = true;
    SetPlayerControl(*manager, cast, false);
    if (cast.switchMeshes) ShowMeshes(scene, true);
    if (scene.isEnd)
      if (auto* look = manager->mouse1.get()) look->SetEnabled(false);
  }
  if (scene.useCamAnim)
    if (SceneObject* cam = scene.camAnim.get()) cam->SetActive(true);
  if (scene.useObjects) {
    SwitchObjects(scene.activeObjs, true);
    SwitchObjects(scene.deactiveObjs, false);
    SetViews(scene.deactiveObjs, false);
  }
}

Routine EndCustSceneLater(const CustScene& scene, CustSceneCast cast) {
  co_await WaitSeconds(scene.secondsWaitAnim);
  if (!scene.isCustScene) co_return;
  // The last cutscene keeps the player switched off and his body shown to the end.
  if (scene.disablePlayer && !scene.isEnd)
    if (CustSceneManager* m = cast.manager.get()) {
      m->iscustscene = false;
      SetPlayerControl(*m, cast, true);
      if (cast.switchMeshes) ShowMeshes(scene, false);
    }
  if (scene.useCamAnim)
    if (SceneObject* cam = scene.camAnim.get()) cam->SetActive(false);
  if (scene.useObjects) {
    SwitchObjects(scene.activeObjs, false);
    // Only the cameras are enabled again; the objects in deactiveObjs themselves stay inactive.
    if (!scene.isEnd) SetViews(scene.deactiveObjs, true);
  }
}

namespace {

void SpecialStep(const CustSceneCast& cast) {
  if (ZizedorIA* companion = cast.companion.get()) companion->object().tag = cast.companionTag;
  PogrelRegenerateIAOffline* npc = cast.npc.get();
  if (!npc) return;
  if (const SceneObject* place = cast.npcPlace.get()) {
    npc->object().SetPosition(place->Position());
    npc->object().SetRotation(place->Rotation());
  }
  if (cast.npcTarget) npc->playertag = *cast.npcTarget;
  npc->CollectRoute(true);  // its route from the first of its waypoints
  npc->ResetPos();
  npc->isActive = true;
  // Switched on last, so a pogrel that was inactive wakes already placed, with its target tag and
  // route set.
  npc->object().SetActive(true);
}

}  // namespace

Routine SpecialStepLater(const CustScene& scene, CustSceneCast cast) {
  co_await WaitSeconds(scene.specialTime);
  if (scene.specialObjects) SpecialStep(cast);
}

// Both lists end inactive because the end phase switches activeObjs off again and leaves
// deactiveObjs off. Control, body meshes and the animated camera are given back by that phase, so
// they need no settling.
void SettleCustScene(const CustScene& scene, const CustSceneCast& cast) {
  if (scene.isCustScene && scene.useObjects) {
    SwitchObjects(scene.activeObjs, false);
    SwitchObjects(scene.deactiveObjs, false);
  }
  // Does not depend on isCustScene, just as in SpecialStepLater.
  if (scene.specialObjects) SpecialStep(cast);
}

// Tests neither isCustScene nor isEnd, so whoever starts it decides that this is the last
// cutscene.
Routine EndAnimLater(const CustScene& scene, CustSceneCast cast) {
  co_await WaitSeconds(scene.intermediumanim);
  if (SceneObject* closing = scene.cam2.get()) closing->SetActive(true);
  SetView(scene.camAnim.get(), false);
  if (CustSceneManager* m = cast.manager.get())
    if (SceneObject* player = m->player.get())
      if (auto* torch = player->GetComponent<FlashlightOffline>())
        if (Light* beam = torch->flashlight.get()) beam->object().SetActive(false);
  // EndCustSceneLater leaves the meshes shown when isEnd is set, so they are hidden here, whatever
  // switchMeshes says.
  ShowMeshes(scene, false);
}

Routine EndCampaignLater(const CustScene& scene, World& world) {
  co_await WaitSeconds(scene.endTime);
  world.scenes().LoadScene("MENU");
}

}  // namespace dm
