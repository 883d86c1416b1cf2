/*
 * Sends a navigation agent after its target by renewing the destination every frame, so a moving
 * target is followed; with either reference empty, nothing is ordered.
 */
#include "game/enemies/BasicIA.h"

#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void BasicIA::Reflect(TypeBuilder<BasicIA>& type) {
  type.Field("npc", &BasicIA::npc).Field("target", &BasicIA::target);
}

void BasicIA::OnFrame() {
  if (NavAgent* agent = npc.get(); agent && target) agent->SetDestination(target->Position());
}

DM_REGISTER_COMPONENT(BasicIA)

}  // namespace dm
