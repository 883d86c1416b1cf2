#pragma once
// The simplest enemy of the levels: an agent that always walks toward one target.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class NavAgent;
class SceneObject;

class BasicIA : public Component {
  DM_COMPONENT(BasicIA)
 public:
  Ref<NavAgent> npc;
  Ref<SceneObject> target;

  void OnFrame() override;
};

}  // namespace dm
