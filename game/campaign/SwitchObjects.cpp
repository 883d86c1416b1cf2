/*
 * Gives one active state to a list of object references, resolving each reference just before its
 * turn.
 */
#include "game/campaign/SwitchObjects.h"

#include "engine/scene/SceneObject.h"

namespace dm {

void SwitchObjects(const std::vector<Ref<SceneObject>>& objects, bool active) {
  for (const Ref<SceneObject>& o : objects)
    if (SceneObject* target = o.get()) target->SetActive(active);
}

}  // namespace dm
