/*
 * Keeps a dropdown's chosen index within its options and runs the bound actions when it changes.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"

namespace dm {

void Dropdown::Reflect(TypeBuilder<Dropdown>& type) {
  type.Field("value", &Dropdown::value, &Dropdown::SetValue)
      .Field("options", &Dropdown::options)
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Method("SetValue", &Dropdown::SetValue);
}

void Dropdown::SetValue(int index) {
  if (!options.empty()) index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  // With three options, 7 becomes 2; if 2 was already chosen, nothing runs.
  if (index == value) return;
  value = index;
  RunWidgetActions(services(), onValueChanged, Value(value));
}

DM_REGISTER_COMPONENT(Dropdown)

}  // namespace dm
