#pragma once
// An objective item. It lies dormant (its sphere trigger disabled) until a `collect` action
// makes it collectable; then the player stands at it and presses "Get", and 2 seconds later it
// switches its objects, counts on its counter, and its object goes (which also ends any second
// collection still waiting, so an item counts once). Walking away within the 2 seconds does not
// stop the collection.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/common/StoryStep.h"

namespace dm {

class ObjetiveManagerOffline;
class PressEtoGet;
class SceneObject;

class CollectObject : public Component, public StoryStep {
  DM_COMPONENT(CollectObject)
 public:
  static constexpr float kCollectSeconds = 2.0f;

  Ref<PressEtoGet> press;
  bool objs = false;
  std::vector<Ref<SceneObject>> activeObjs;
  std::vector<Ref<SceneObject>> deactiveObjs;
  bool useObjetiveManager = false;
  Ref<ObjetiveManagerOffline> man;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
  void OnFrame() override;
  Routine CollectObj();
  // What a `collect` action does: the item, its sphere trigger and (untimed) its prompt wake.
  void MakeCollectable(bool withPrompt);
  // On a resumed campaign an item before the checkpoint has been taken: it is gone, its objects
  // are switched and its counter counts it.
  void CatchUp() override;

 private:
  void HidePrompt();
  void Taken();

  double lastStay_ = -1e9;  // game time of the last physics step that found the player inside
};

}  // namespace dm
