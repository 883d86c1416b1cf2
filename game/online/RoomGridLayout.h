#pragma once
// Sizes the cells of the lobby's room list: full-width rows of a fixed height.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class GridLayout;

class RoomGridLayout : public Component {
  DM_COMPONENT(RoomGridLayout)
 public:
  Ref<GridLayout> container;
  int maxWidth = 60;
  int minWidth = 1;

  void OnFrame() override;
};

}  // namespace dm
