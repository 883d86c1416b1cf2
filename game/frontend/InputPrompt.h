#pragma once
// A HUD prompt that names the key of a control ("Press E", "Presiona RB"): the keyboard's
// key, or the gamepad's button when a gamepad was used last, as the control is bound now, in
// the chosen language only. "{key}" in the texts stands for the key.

#include <string>

#include "engine/scene/Component.h"

namespace dm {

class InputPrompt : public Component {
  DM_COMPONENT(InputPrompt)
 public:
  std::string button = "Get";  // the control whose key is named
  std::string spanish = "Presiona {key}";
  std::string english = "Press {key}";

  void OnFrame() override;
};

}  // namespace dm
