#pragma once
// The full-screen blur: a switch the renderer reads. Enabled means the screen is blurred, by
// `strength` (1 fully blurred, less mixes the sharp picture back in).

#include "engine/scene/Component.h"

namespace dm {

class ScreenBlur : public Component {
  DM_COMPONENT(ScreenBlur)
 public:
  float strength = 1.0f;
};

}  // namespace dm
