/*
 * Feeds the campaign difficulty from the preferences into the shared start-up.
 */
#include "game/enemies/PogrelRegenerateIAOffline.h"

#include "engine/world/World.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"

namespace dm {

void PogrelRegenerateIAOffline::Reflect(TypeBuilder<PogrelRegenerateIAOffline>& type) {
  type.Base<PogrelRegenerateBrain>().Method("ResetPos", &PogrelRegenerateIAOffline::ResetPos);
}

// Succeeds without a match object; start-up can still stop when allSpeed has no entry for the
// value.
bool PogrelRegenerateIAOffline::ReadDifficulty() {
  difficulty = Match::CampaignDifficulty(world().prefs());
  return true;
}

DM_REGISTER_COMPONENT(PogrelRegenerateIAOffline)

}  // namespace dm
