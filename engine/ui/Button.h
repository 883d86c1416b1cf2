#pragma once
// A button: clicking it runs its bound actions in order; so does the pointer moving over it
// and off it, for highlights.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WidgetAction.h"

namespace dm {

class Button : public Component {
  DM_COMPONENT(Button)
 public:
  bool interactable = true;
  bool cancel = false;  // a page's way back: a gamepad's B presses it
  std::vector<WidgetAction> onClick;
  std::vector<WidgetAction> onPointerEnter, onPointerExit;  // the pointer moves over it, and off

  // What a player's click does; ignored while the button is hidden or not interactable.
  void Click();
  void PointerEnter();
  void PointerExit();
};

}  // namespace dm
