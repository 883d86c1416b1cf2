#pragma once
// A one-line text entry. A characterLimit above 0 caps what can be typed.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WidgetAction.h"

namespace dm {

class InputField : public Component {
  DM_COMPONENT(InputField)
 public:
  std::string text;
  int characterLimit = 0;
  bool interactable = true;
  std::vector<WidgetAction> onValueChanged;
  std::vector<WidgetAction> onEndEdit;

  void SetText(const std::string& newText);  // as typed: capped and announced
  void EndEdit();                            // the player pressed enter or left the field
};

}  // namespace dm
