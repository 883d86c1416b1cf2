#include "game/online/RoomGridLayout.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/GridLayout.h"

namespace dm {

void RoomGridLayout::Reflect(TypeBuilder<RoomGridLayout>& type) {
  type.Field("container", &RoomGridLayout::container)
      .Field("maxWidth", &RoomGridLayout::maxWidth)
      .Field("minWidth", &RoomGridLayout::minWidth);
}

void RoomGridLayout::OnFrame() {
  GridLayout* grid = container.get();
  // A zero divisor would make the cells infinitely wide; keep the last good size instead.
  if (!grid || minWidth == 0) return;
  grid->cellSize = {grid->width / static_cast<float>(minWidth), static_cast<float>(maxWidth)};
}

DM_REGISTER_COMPONENT(RoomGridLayout)

}  // namespace dm
