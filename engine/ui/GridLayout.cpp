/*
 * Registers the width and cell size that the canvas layout reads to place grid children.
 */
#include "engine/ui/GridLayout.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void GridLayout::Reflect(TypeBuilder<GridLayout>& type) {
  type.Field("width", &GridLayout::width).Field("cellSize", &GridLayout::cellSize);
}

DM_REGISTER_COMPONENT(GridLayout)

}  // namespace dm
