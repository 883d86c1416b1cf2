#pragma once
// An on/off switch.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WidgetAction.h"

namespace dm {

class Toggle : public Component {
  DM_COMPONENT(Toggle)
 public:
  bool isOn = false;
  std::vector<WidgetAction> onValueChanged;

  void SetIsOn(bool on);  // as a player would, announced when it changed
};

}  // namespace dm
