#pragma once
// The post-processing effect of a camera: it is switched and given a profile, nothing more
// is asked of it.

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

class PostProcessing : public Component {
  DM_COMPONENT(PostProcessing)
 public:
  PostProcessProfile profile;
};

}  // namespace dm
