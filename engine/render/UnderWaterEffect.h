#pragma once
// The underwater look of a camera (a tint and a haze over its picture). The game only switches
// it on and off; a renderer reads whether it is enabled on the camera being drawn.

#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class UnderWaterEffect : public Component {
  DM_COMPONENT(UnderWaterEffect)
 public:
  Color tint{0.1f, 0.35f, 0.45f, 1.0f};
  float density = 0.12f;
};

}  // namespace dm
