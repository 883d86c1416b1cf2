#include "game/campaign/CampaignSave.h"

#include <optional>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/campaign/ByName.h"
#include "game/campaign/CustSceneManager.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

namespace {

std::optional<double> NumberOf(const SceneObject* object, const char* type, const char* field) {
  std::optional<Value> v = GetFieldByName(FindComponentByName(object, type), field);
  if (!v || !v->IsNumber()) return std::nullopt;
  return v->AsNumber();
}

void SetFloatIf(PreferenceStore& prefs, const char* key, std::optional<double> v) {
  if (v) prefs.SetFloat(key, static_cast<float>(*v));
}

void SetIntIf(PreferenceStore& prefs, const char* key, std::optional<double> v) {
  if (v) prefs.SetInt(key, static_cast<int32_t>(*v));
}

}  // namespace

void WriteCampaignRecord(World& world, const SaveSources& s) {
  PreferenceStore& prefs = world.prefs();
  const CustSceneManager* manager = s.manager;
  prefs.SetInt(PrefKeys::CurTrigger, s.curTrigger);
  SetFloatIf(prefs, PrefKeys::Minutes, NumberOf(s.cycle, "DayNightCycle", "min"));
  SetFloatIf(prefs, PrefKeys::Degress, NumberOf(s.cycle, "DayNightCycle", "degrees"));
  prefs.SetFloat(PrefKeys::PlayerPosX, s.triggerPosition.x);
  prefs.SetFloat(PrefKeys::PlayerPosY, s.triggerPosition.y);
  prefs.SetFloat(PrefKeys::PlayerPosZ, s.triggerPosition.z);
  if (const SceneObject* companion = manager ? manager->zizedor.get() : nullptr) {
    const glm::vec3 at = companion->Position();
    prefs.SetFloat(PrefKeys::ZizedorPosX, at.x);
    prefs.SetFloat(PrefKeys::ZizedorPosY, at.y);
    prefs.SetFloat(PrefKeys::ZizedorPosZ, at.z);
  }
  SetIntIf(prefs, PrefKeys::WeaponCharger,
           NumberOf(manager ? manager->colt45.get() : nullptr, "Police9mm", "bulletsLeft"));
  SetIntIf(prefs, PrefKeys::AllBatteries,
           NumberOf(manager ? manager->flashlight.get() : nullptr, "FlashlightOffline", "batteries"));
}

Routine SaveNotice(World& world, const Ref<Text>& label, int shows, float seconds) {
  for (int i = 0; i < shows; ++i) {
    SetBilingual(label.get(), world.prefs(), "Guardando...", "Saving...");
    co_await WaitSeconds(seconds);
    if (Text* shown = label.get()) shown->text.clear();
    if (i + 1 < shows) co_await WaitSeconds(seconds);
  }
}

}  // namespace dm
