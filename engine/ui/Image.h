#pragma once
// A picture on the interface; `fillAmount` serves bars drawn as filled images.

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

class Image : public Component {
  DM_COMPONENT(Image)
 public:
  Picture sprite;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float fillAmount = 1.0f;
};

}  // namespace dm
