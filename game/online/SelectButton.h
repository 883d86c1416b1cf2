#pragma once
// Colours a lobby button's label so that the current map/ambience or mode choice stands out.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Text;
class LobbyClassic;

class SelectButton : public Component {
  DM_COMPONENT(SelectButton)
 public:
  Ref<Text> text;
  Color deselect{1.0f, 1.0f, 1.0f, 1.0f};
  Color select{0.0f, 1.0f, 0.0f, 1.0f};
  Ref<LobbyClassic> lobby;
  bool isMap = false;
  bool isGameMode = false;
  bool isSelectedMap = false;
  bool isSelectedGameMode = false;
  std::string mapName;
  std::string ambientName;
  std::string gameMode;

  void OnFrame() override;
};

}  // namespace dm
