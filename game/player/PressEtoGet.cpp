/*
 * Shows the button when isactive is raised and hides it on a "Get" press. OnFrame starts
 * ShowPrompt, which consumes isactive, while showtext blocks another start for three seconds.
 */
#include "game/player/PressEtoGet.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void PressEtoGet::Reflect(TypeBuilder<PressEtoGet>& type) {
  type.Field("isactive", &PressEtoGet::isactive)
      .Field("showtext", &PressEtoGet::showtext)
      .Field("getButton", &PressEtoGet::getButton)
      .Method("ShowPrompt", &PressEtoGet::ShowPrompt);
}

void PressEtoGet::OnFrame() {
  if (isactive && !showtext) {
    showtext = true;
    StartRoutine(ShowPrompt());
  }
  if (world().input().GetButtonDown("Get")) HideButton();
}

Routine PressEtoGet::ShowPrompt() {
  isactive = false;
  if (SceneObject* button = getButton.get()) button->SetActive(true);
  co_await WaitSeconds{kPromptSeconds};
  // The end of the wait frees the prompt to start again but leaves the button up; an isactive
  // raised meanwhile waits until now, unless something clears it.
  showtext = false;
}

void PressEtoGet::HideButton() {
  if (SceneObject* button = getButton.get()) button->SetActive(false);
}

DM_REGISTER_COMPONENT(PressEtoGet)

}  // namespace dm
