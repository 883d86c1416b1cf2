/*
 * Builds a campaign record from the trigger's number, a position, the day cycle and the manager,
 * writes it, and then runs the save notice as a routine.
 */
#include "game/campaign/TriggerAct_Save.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/ambience/DayNightCycle.h"
#include "game/campaign/CampaignSave.h"
#include "game/campaign/CustSceneManager.h"

namespace dm {

void TriggerAct_Save::Reflect(TypeBuilder<TriggerAct_Save>& type) {
  type.Base<CampaignTrigger>()
      .Field("cycle", &TriggerAct_Save::cycle)
      .Field("manager", &TriggerAct_Save::manager)
      .Field("saveText", &TriggerAct_Save::saveText)
      .Field("curTrigger", &TriggerAct_Save::curTrigger)
      .Method("SaveProgress", &TriggerAct_Save::SaveProgress);
}

void TriggerAct_Save::Fire() {
  use = true;
  // The position is that of the trigger's own object, not of whoever set it off. The write comes
  // before the notice is started.
  WriteCampaignRecord(world(), {curTrigger, object().Position(), cycle.get(), manager.get()});
  StartRoutine(SaveProgress());
}

// Three blinks of half a second over 2.5 seconds.
Routine TriggerAct_Save::SaveProgress() { return SaveNotice(world(), saveText, 3, 0.5f); }

DM_REGISTER_COMPONENT(TriggerAct_Save)

}  // namespace dm
