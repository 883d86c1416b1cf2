/*
 * Runs a button's bound action lists when its click, enter or exit operation is called, once the
 * button passes its checks. The actions get a default Value, since a button has no state to
 * report.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void Button::Reflect(TypeBuilder<Button>& type) {
  type.Field("interactable", &Button::interactable)
      .Field("cancel", &Button::cancel)
      .Field("onClick", &Button::onClick)
      .Field("onPointerEnter", &Button::onPointerEnter)
      .Field("onPointerExit", &Button::onPointerExit)
      .Method("Click", &Button::Click)
      .Method("PointerEnter", &Button::PointerEnter)
      .Method("PointerExit", &Button::PointerExit);
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  RunWidgetActions(services(), onClick, Value());
}

// Unlike Click, entering and leaving do not look at interactable.
void Button::PointerEnter() {
  if (IsActiveAndEnabled()) RunWidgetActions(services(), onPointerEnter, Value());
}

void Button::PointerExit() {
  if (IsActiveAndEnabled()) RunWidgetActions(services(), onPointerExit, Value());
}

DM_REGISTER_COMPONENT(Button)

}  // namespace dm
