#pragma once
// The full-screen blur: a switch the renderer reads. Enabled means the screen is blurred.

#include "engine/scene/Component.h"

namespace dm {

class ScreenBlur : public Component {
  DM_COMPONENT(ScreenBlur)
};

}  // namespace dm
