/*
 * Saving copies the trigger's progress and position, and whatever the scene's sources offer, into
 * the preference store as one batch; deleting removes the keys in one batch too. The notice is a
 * separate routine that only blinks a label and writes no record.
 */
#include "game/campaign/CampaignSave.h"

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ambience/DayNightCycle.h"
#include "game/campaign/CustSceneManager.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/player/FlashlightOffline.h"
#include "game/weapons/Police9mm.h"

namespace dm {

void WriteCampaignRecord(World& world, const SaveSources& s) {
  PreferenceStore& prefs = world.prefs();
  // A game killed in the middle of a save resumes from the old checkpoint or the new one,
  // never from a mixture of the two.
  const PreferenceStore::Batch together(prefs);
  const CustSceneManager* manager = s.manager;
  // `together` lives until the function returns, so every write below belongs to the same batch.
  prefs.SetInt(PrefKeys::CurTrigger, s.curTrigger);
  if (s.cycle) {
    prefs.SetFloat(PrefKeys::Minutes, s.cycle->min);
    prefs.SetFloat(PrefKeys::Degress, s.cycle->degrees);
  }
  prefs.SetFloat(PrefKeys::PlayerPosX, s.triggerPosition.x);
  prefs.SetFloat(PrefKeys::PlayerPosY, s.triggerPosition.y);
  prefs.SetFloat(PrefKeys::PlayerPosZ, s.triggerPosition.z);
  // A missing manager and an empty reference end the same way: the key is not written, and a value
  // from an earlier save stays.
  if (const SceneObject* companion = manager ? manager->zizedor.get() : nullptr) {
    const glm::vec3 at = companion->Position();
    prefs.SetFloat(PrefKeys::ZizedorPosX, at.x);
    prefs.SetFloat(PrefKeys::ZizedorPosY, at.y);
    prefs.SetFloat(PrefKeys::ZizedorPosZ, at.z);
  }
  if (const Police9mm* pistol = manager ? manager->colt45.get() : nullptr)
    prefs.SetInt(PrefKeys::WeaponCharger, pistol->bulletsLeft);
  if (const FlashlightOffline* light = manager ? manager->flashlight.get() : nullptr)
    prefs.SetInt(PrefKeys::AllBatteries, light->batteries);
}

void DeleteCampaignRecord(PreferenceStore& prefs) {
  const PreferenceStore::Batch together(prefs);
  for (const char* key : PrefKeys::kCampaignDeleteOrder) prefs.DeleteKey(key);
}

// World and label are held by reference across the waits, so both must outlive the routine. The
// label is resolved again after each wait because its text may have gone meanwhile.
Routine SaveNotice(World& world, const Ref<Text>& label, int shows, float seconds) {
  for (int i = 0; i < shows; ++i) {
    SetBilingual(label.get(), world.prefs(), "Guardando...", "Saving...");
    co_await WaitSeconds(seconds);
    if (Text* shown = label.get()) shown->text.clear();
    // No gap follows the last showing: 3 shows of 0.5 seconds take 2.5 seconds.
    if (i + 1 < shows) co_await WaitSeconds(seconds);
  }
}

}  // namespace dm
