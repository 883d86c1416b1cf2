#pragma once
// A darkening of the screen's edges (with a touch of colour fringing): a switch the renderer
// reads on a camera. Enabled means it shows, `intensity` deep (1: the corners go black).

#include "engine/scene/Component.h"

namespace dm {

class Vignette : public Component {
  DM_COMPONENT(Vignette)
 public:
  float intensity = 0.55f;
};

}  // namespace dm
