#include "game/campaign/StartDialogue.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void StartDialogue::Reflect(TypeBuilder<StartDialogue>& type) {
  type.Field("spanish", &StartDialogue::spanish)
      .Field("english", &StartDialogue::english)
      .Field("smooth", &StartDialogue::smooth)
      .Method("Talk", &StartDialogue::Talk);
}

// Unlike the triggers, the pacing is handed over whatever the language.
void StartDialogue::Talk() { StartConversation(world(), smooth, spanish, english, true); }

DM_REGISTER_COMPONENT(StartDialogue)

}  // namespace dm
