#pragma once
// Where a widget sits on its parent: a point of the parent's rectangle (`anchor`, 0..1 from
// the top left), an offset from it in interface units, the widget's size, and which point of
// the widget lands there (`pivot`). A widget without one flows in its parent's column.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace dm {

class WidgetRect : public Component {
  DM_COMPONENT(WidgetRect)
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f, 30.0f};
  bool stretch = false;  // fill the parent, less `position` on every side
};

}  // namespace dm
