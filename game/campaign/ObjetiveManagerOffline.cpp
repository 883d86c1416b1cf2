/*
 * Compares a running count with its target and, once reached, switches two object lists and then
 * turns its own object off. The count is raised from outside, and the test runs from OnFrame or by
 * a direct call.
 */
#include "game/campaign/ObjetiveManagerOffline.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/SwitchObjects.h"

namespace dm {

void ObjetiveManagerOffline::Reflect(TypeBuilder<ObjetiveManagerOffline>& type) {
  type.Field("objetives", &ObjetiveManagerOffline::objetives)
      .Field("maxObjetives", &ObjetiveManagerOffline::maxObjetives)
      .Field("Objs", &ObjetiveManagerOffline::Objs)
      .Field("activeObjs", &ObjetiveManagerOffline::activeObjs)
      .Field("deactiveObjs", &ObjetiveManagerOffline::deactiveObjs);
}

void ObjetiveManagerOffline::CompletionTest() {
  // An item can call this directly after the switch is done; the inactive object makes that call
  // do nothing, so the lists are not switched twice.
  if (!object().ActiveInHierarchy()) return;
  if (objetives < maxObjetives) return;
  if (Objs) {
    SwitchObjects(activeObjs, true);
    SwitchObjects(deactiveObjs, false);
  }
  object().SetActive(false);
}

DM_REGISTER_COMPONENT(ObjetiveManagerOffline)

}  // namespace dm
