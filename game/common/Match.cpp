/*
 * Finds the running match by casting the components of the object named "RoomManager", so callers
 * need not know the manager's class.
 */
#include "game/common/Match.h"

#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

const Match* Match::Of(const World& world) {
  SceneObject* holder = world.FindObject("RoomManager");
  if (!holder) return nullptr;
  // Destroyed components are passed over; the first remaining Match is returned.
  for (const auto& component : holder->Components())
    if (!component->IsDestroyed())
      if (const auto* match = dynamic_cast<const Match*>(component.get())) return match;
  return nullptr;
}

int Match::CampaignDifficulty(const PreferenceStore& prefs) { return GetIntOr(prefs, PrefKeys::Difficulty, 0); }

}  // namespace dm
