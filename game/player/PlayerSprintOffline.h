#pragma once
// The campaign player's sprint: the shared stamina rules, with the difficulty stored in the
// preferences.

#include "game/player/SprintBase.h"

namespace dm {

class PlayerSprintOffline : public SprintBase {
  DM_COMPONENT(PlayerSprintOffline)

 protected:
  int ReadDifficulty() const override;
};

}  // namespace dm
