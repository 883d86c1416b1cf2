#include "game/enemies/PogrelRegenerateIAOffline.h"

#include "engine/world/World.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void PogrelRegenerateIAOffline::Reflect(TypeBuilder<PogrelRegenerateIAOffline>& type) {
  type.Base<PogrelRegenerateBrain>().Method("ResetPos", &PogrelRegenerateIAOffline::ResetPos);
}

bool PogrelRegenerateIAOffline::ReadDifficulty() {
  difficulty = GetIntOr(world().prefs(), PrefKeys::Difficulty, 0);
  return true;
}

DM_REGISTER_COMPONENT(PogrelRegenerateIAOffline)

}  // namespace dm
