#pragma once
// A body mesh that bends with its skeleton: the renderer draws it while the component is
// enabled. The player's own body is hidden from his own camera this way.

#include "engine/core/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

class SkinnedMeshRenderer : public Component {
  DM_COMPONENT(SkinnedMeshRenderer)
 public:
  Material material;
};

}  // namespace dm
