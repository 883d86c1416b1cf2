/*
 * Resumes the campaign in two stages that share isStartAction. On creation, Restore reads the
 * saved trigger index, switches that trigger on, catches up the steps before it and then places
 * the player and the companion. OnStart later shows either the opening objects or the player, so
 * Restore must already have cleared the flag for a resumed campaign.
 */
#include "game/campaign/CustSceneManager.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/common/StoryStep.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/MouseLookRecoil.h"
#include "game/weapons/Police9mm.h"

namespace dm {

void CustSceneManager::Reflect(TypeBuilder<CustSceneManager>& type) {
  type.Field("iscustscene", &CustSceneManager::iscustscene)
      .Field("pauseM", &CustSceneManager::pauseM)
      .Field("colt45", &CustSceneManager::colt45)
      .Field("flashlight", &CustSceneManager::flashlight)
      .Field("light1", &CustSceneManager::light1)
      .Field("hands", &CustSceneManager::hands)
      .Field("allTriggers", &CustSceneManager::allTriggers)
      .Field("CurTrigger", &CustSceneManager::CurTrigger)
      .Field("player", &CustSceneManager::player)
      .Field("zizedor", &CustSceneManager::zizedor)
      .Field("playerPosition", &CustSceneManager::playerPosition)
      .Field("zizedorPosition", &CustSceneManager::zizedorPosition)
      .Field("jx", &CustSceneManager::jx)
      .Field("jy", &CustSceneManager::jy)
      .Field("jz", &CustSceneManager::jz)
      .Field("x", &CustSceneManager::x)
      .Field("y", &CustSceneManager::y)
      .Field("z", &CustSceneManager::z)
      .Field("mouse1", &CustSceneManager::mouse1)
      .Field("isStartAction", &CustSceneManager::isStartAction)
      .Field("openingObjects", &CustSceneManager::openingObjects)
      .Field("storyOrder", &CustSceneManager::storyOrder)
      .Field("hud", &CustSceneManager::hud);
}

// Looked up at each call, and null while no pistol is set, so callers have to check the result.
SceneObject* CustSceneManager::KeptPistol() const { return colt45 ? &colt45->object() : nullptr; }

void CustSceneManager::OnCreate() { Restore(); }

void CustSceneManager::Restore() {
  const PreferenceStore& prefs = world().prefs();
  int index = GetIntOr(prefs, PrefKeys::CurTrigger, 0);
  // The flag is only ever cleared here: with an index of 0 the level's own value stands and
  // decides whether the opening plays.
  if (index > 0) isStartAction = false;
  // A checkpoint from another version of the level may name a trigger it no longer has: the
  // campaign then starts from its first trigger rather than from nowhere.
  if (index < 0 || static_cast<size_t>(index) >= allTriggers.size()) {
    // An empty list also lands in this branch, since index 0 is not below size 0; there is no
    // trigger to name then, so nothing is logged.
    if (!allTriggers.empty())
      world().log().Line("The campaign checkpoint names trigger " + std::to_string(index) + " of " +
                         std::to_string(allTriggers.size()) + "; starting from the first");
    index = 0;
  }
  CurTrigger = index;
  SceneObject* checkpoint = allTriggers.empty() ? nullptr : allTriggers[static_cast<size_t>(index)].get();
  if (checkpoint) checkpoint->SetActive(true);
  // At index 0 nothing is caught up, even if storyOrder lists steps ahead of the first trigger.
  if (index > 0) CatchUpTo(checkpoint);
  const glm::vec3 p = PrefKeys::kDefaultPlayerPosition, j = PrefKeys::kDefaultZizedorPosition;
  // Each coordinate falls back to its default on its own, so a record that lacks one key still
  // uses the others.
  x = GetFloatOr(prefs, PrefKeys::PlayerPosX, p.x);
  y = GetFloatOr(prefs, PrefKeys::PlayerPosY, p.y);
  z = GetFloatOr(prefs, PrefKeys::PlayerPosZ, p.z);
  jx = GetFloatOr(prefs, PrefKeys::ZizedorPosX, j.x);
  jy = GetFloatOr(prefs, PrefKeys::ZizedorPosY, j.y);
  jz = GetFloatOr(prefs, PrefKeys::ZizedorPosZ, j.z);
  playerPosition = {x, y, z};
  zizedorPosition = {jx, jy, jz};
  // Placed after the catch-up, so these positions win over any that a caught-up step may have set.
  if (SceneObject* p1 = player.get()) p1->SetPosition(playerPosition);
  if (SceneObject* z1 = zizedor.get()) z1->SetPosition(zizedorPosition);
}

// Steps listed after the checkpoint are left as the level has them; a checkpoint missing from
// the list catches nothing up.
void CustSceneManager::CatchUpTo(const SceneObject* checkpoint) {
  const auto end = std::find_if(storyOrder.begin(), storyOrder.end(),
                                [&](const Ref<SceneObject>& step) { return step.get() == checkpoint; });
  if (end == storyOrder.end()) return;
  // The range stops short of the checkpoint, whose own step is still to be played: with the order
  // A, B, C and the checkpoint at C, A and B are caught up, in that order. Components that are not
  // story steps give null in the cast and are passed over.
  for (auto it = storyOrder.begin(); it != end; ++it)
    if (SceneObject* step = it->get())
      for (Component* c : step->GetComponents<Component>())
        if (auto* passed = dynamic_cast<StoryStep*>(c)) passed->CatchUp();
}

void CustSceneManager::OnStart() {
  // The player and the companion are switched inside the loop, so with no opening objects both
  // keep the state the level gave them; with several, the repeats set the same values again. The
  // companion is hidden whether or not the opening plays.
  for (const Ref<SceneObject>& opening : openingObjects) {
    if (SceneObject* o = opening.get()) o->SetActive(isStartAction);
    if (SceneObject* p = player.get()) p->SetActive(!isStartAction);
    if (SceneObject* z1 = zizedor.get()) z1->SetActive(false);
  }
}

DM_REGISTER_COMPONENT(CustSceneManager)

}  // namespace dm
