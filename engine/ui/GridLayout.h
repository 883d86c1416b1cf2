#pragma once
// Lays its object's children out in cells of one size, row after row, inside `width`.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace dm {

class GridLayout : public Component {
  DM_COMPONENT(GridLayout)
 public:
  float width = 100.0f;  // the container's width in interface units
  glm::vec2 cellSize{100.0f, 100.0f};
};

}  // namespace dm
