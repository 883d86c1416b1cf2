/*
 * Plain data for a label; the interface painter does the drawing.
 */
#pragma once
// A text label.

#include <string>

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Text : public Component {
  DM_COMPONENT(Text)
 public:
  std::string text;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // Multiplied by the canvas scale when painted.
  int fontSize = 14;
};

}  // namespace dm
