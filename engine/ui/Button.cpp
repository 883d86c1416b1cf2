#include "engine/ui/Button.h"

#include "engine/core/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void Button::Reflect(TypeBuilder<Button>& type) {
  type.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Method("Click", &Button::Click);
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  RunWidgetActions(world(), onClick, Value());
}

DM_REGISTER_COMPONENT(Button)

}  // namespace dm
