#pragma once
// A choice among text options; `value` is the index of the chosen one.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WidgetAction.h"

namespace dm {

class Dropdown : public Component {
  DM_COMPONENT(Dropdown)
 public:
  int value = 0;
  std::vector<std::string> options;
  std::vector<WidgetAction> onValueChanged;

  // As a player would choose: clamped to the options and announced when it changed.
  void SetValue(int index);
};

}  // namespace dm
