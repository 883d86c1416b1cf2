#include "game/player/PlayerSprintOffline.h"

#include "engine/world/World.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void PlayerSprintOffline::Reflect(TypeBuilder<PlayerSprintOffline>& type) { type.Base<SprintBase>(); }

int PlayerSprintOffline::ReadDifficulty() const { return GetIntOr(world().prefs(), PrefKeys::Difficulty, 0); }

DM_REGISTER_COMPONENT(PlayerSprintOffline)

}  // namespace dm
