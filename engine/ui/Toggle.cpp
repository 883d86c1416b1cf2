/*
 * Holds a switch's state and announces each change made through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
  type.Field("isOn", &Toggle::isOn, &Toggle::SetIsOn)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  // Stored before the actions run, so one that sets the same state again returns early.
  isOn = on;
  RunWidgetActions(services(), onValueChanged, Value(isOn));
}

DM_REGISTER_COMPONENT(Toggle)

}  // namespace dm
