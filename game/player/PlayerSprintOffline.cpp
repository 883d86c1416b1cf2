/*
 * Feeds SprintBase the campaign difficulty from the preferences; it leaves ShowRunning at its
 * empty default, so a sprint changes no icon.
 */
#include "game/player/PlayerSprintOffline.h"

#include "engine/world/World.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"

namespace dm {

void PlayerSprintOffline::Reflect(TypeBuilder<PlayerSprintOffline>& type) { type.Base<SprintBase>(); }

int PlayerSprintOffline::ReadDifficulty() const { return Match::CampaignDifficulty(world().prefs()); }

DM_REGISTER_COMPONENT(PlayerSprintOffline)

}  // namespace dm
