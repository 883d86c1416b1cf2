#pragma once
// A button: clicking it runs its bound actions in order.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WidgetAction.h"

namespace dm {

class Button : public Component {
  DM_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<WidgetAction> onClick;

  // What a player's click does; ignored while the button is hidden or not interactable.
  void Click();
};

}  // namespace dm
