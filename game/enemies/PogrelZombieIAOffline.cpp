/*
 * Gives the shared brain its local difficulty and its way of dying.
 */
#include "game/enemies/PogrelZombieIAOffline.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"
#include "game/enemies/DestroyPogrelZombieOffline.h"

namespace dm {

void PogrelZombieIAOffline::Reflect(TypeBuilder<PogrelZombieIAOffline>& type) {
  type.Base<PogrelZombieBrain>()
      .Field("typePlayer", &PogrelZombieIAOffline::typePlayer)
      .Method("GetRandomPos", &PogrelZombieIAOffline::GetRandomPos);
}

bool PogrelZombieIAOffline::ReadDifficulty() {
  difficulty = Match::CampaignDifficulty(world().prefs());
  return true;
}

// The corpse comes first because it needs the zombie's position, rotation and `typePlayer`; the
// zombie is destroyed afterwards even if no corpse was made or it lacks the component.
void PogrelZombieIAOffline::Die() {
  if (SceneObject* corpse = world().Instantiate(dead, object().Position(), object().Rotation()))
    if (auto* remains = corpse->GetComponent<DestroyPogrelZombieOffline>()) remains->type = typePlayer;
  world().Destroy(&object());
}

DM_REGISTER_COMPONENT(PogrelZombieIAOffline)

}  // namespace dm
