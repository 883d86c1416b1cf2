#pragma once
// The campaign checkpoint written by the save triggers: the eleven keys of the campaign record,
// in their stored order, and the blinking "Guardando..." notice that follows a save.
//
// The record's sources are the saving trigger (its progress index and its own position), the
// companion, and the components the campaign manager and the trigger name: the day-night cycle
// ("Minutes", "Degress"), the pistol ("WeaponCharger") and the flashlight ("AllBatteries").
// A source the scene lacks is left out of the record, so its reader keeps its own start value.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"

namespace dm {

class CustSceneManager;
class DayNightCycle;
class PreferenceStore;
class SceneObject;
class Text;
class World;

struct SaveSources {
  int curTrigger = 0;
  glm::vec3 triggerPosition{0.0f};
  const DayNightCycle* cycle = nullptr;
  const CustSceneManager* manager = nullptr;
};

// Both reach the preference file whole: a crash leaves the record as it was before or after.
void WriteCampaignRecord(World& world, const SaveSources& sources);
// A new campaign and a level reset remove the record, every key of it.
void DeleteCampaignRecord(PreferenceStore& prefs);

// Shows the notice `shows` times, each for `seconds` and followed by as long a gap.
Routine SaveNotice(World& world, const Ref<Text>& label, int shows, float seconds);

}  // namespace dm
