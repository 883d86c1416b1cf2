/*
 * Puts an objective text on a label in one of two ways: at once, with the clearing booked as a
 * later call, or through a routine that waits, shows the text and clears it by itself.
 */
#include "game/campaign/TriggerAct_Objetive.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/campaign/TriggerSteps.h"

namespace dm {

void TriggerAct_Objetive::Reflect(TypeBuilder<TriggerAct_Objetive>& type) {
  type.Base<CampaignTrigger>()
      .Field("label", &TriggerAct_Objetive::label)
      .Field("objetivetext", &TriggerAct_Objetive::objetivetext)
      .Field("useTime", &TriggerAct_Objetive::useTime)
      .Field("time", &TriggerAct_Objetive::time)
      .Field("deactiveTime", &TriggerAct_Objetive::deactiveTime)
      .Method("DeactiveObjetive", &TriggerAct_Objetive::DeactiveObjetive)
      .Method("NewObjetive", &TriggerAct_Objetive::NewObjetive);
}

void TriggerAct_Objetive::Fire() {
  use = true;
  if (useTime) StartRoutine(NewObjetive());
  else ShowObjetive(*this, label.get(), objetivetext, deactiveTime);
}

// ShowObjetive books this call through the string "DeactiveObjetive", so a new name here must be
// changed there and in Reflect as well.
void TriggerAct_Objetive::DeactiveObjetive() {
  if (Text* shown = label.get()) shown->text.clear();
}

Routine TriggerAct_Objetive::NewObjetive() { return NewObjetiveSteps(world(), label, objetivetext, time, deactiveTime); }

DM_REGISTER_COMPONENT(TriggerAct_Objetive)

}  // namespace dm
