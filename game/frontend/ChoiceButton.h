#pragma once
// Colours an offline map or ambience button's label while its choice is the menu's current
// one, so the player sees at once what a click picked.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Text;
class MenuPrincipal;

class ChoiceButton : public Component {
  DM_COMPONENT(ChoiceButton)
 public:
  Ref<Text> text;
  Ref<MenuPrincipal> menu;
  std::string mapName;  // a map button names its map
  int ambience = -1;    // an ambience button its number
  Color deselect{1.0f, 1.0f, 1.0f, 1.0f};
  Color select{0.0f, 1.0f, 0.0f, 1.0f};
  bool isSelected = false;

  void OnFrame() override;
};

}  // namespace dm
