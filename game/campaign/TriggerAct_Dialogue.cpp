/*
 * Starts a conversation from the two language fields and marks the trigger used only if
 * StartConversation reports success, so a refused start leaves `use` as it was.
 */
#include "game/campaign/TriggerAct_Dialogue.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void TriggerAct_Dialogue::Reflect(TypeBuilder<TriggerAct_Dialogue>& type) {
  type.Base<CampaignTrigger>()
      .Field("english", &TriggerAct_Dialogue::english)
      .Field("spanish", &TriggerAct_Dialogue::spanish)
      .Field("smooth", &TriggerAct_Dialogue::smooth);
}

void TriggerAct_Dialogue::Fire() {
  if (StartConversation(world(), smooth, spanish, english)) use = true;
}

DM_REGISTER_COMPONENT(TriggerAct_Dialogue)

}  // namespace dm
