#pragma once
// Counts collected objective items; once `maxObjetives` are in, it switches its objects and
// deactivates its own object, which ends its watch.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class SceneObject;

class ObjetiveManagerOffline : public Component {
  DM_COMPONENT(ObjetiveManagerOffline)
 public:
  int objetives = 0;
  int maxObjetives = 2;
  bool Objs = false;
  std::vector<Ref<SceneObject>> activeObjs;
  std::vector<Ref<SceneObject>> deactiveObjs;

  void OnFrame() override { CompletionTest(); }
  // Also run by an item right after it counts, so the switch comes in the frame the count does.
  void CompletionTest();
};

}  // namespace dm
