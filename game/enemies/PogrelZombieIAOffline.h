#pragma once
// The campaign's zombie: the same mind as the online one, played locally. It reads the
// difficulty from the preferences, takes damage at once, remembers who hit it last
// (`typePlayer`: 0 the player, 1 the companion) and leaves a copy of its `dead` template.

#include "game/enemies/PogrelZombieBrain.h"

namespace dm {

class PogrelZombieIAOffline : public PogrelZombieBrain {
  DM_COMPONENT(PogrelZombieIAOffline)
 public:
  int typePlayer = 0;

  void NewDamage(int damage) override { health -= damage; }
  // Gathers the wander points again and picks one at random, as at start-up.
  void GetRandomPos() { CollectWanderPoints(); }

 protected:
  bool ReadDifficulty() override;
  bool HasAuthority() const override { return true; }
  void Die() override;
};

}  // namespace dm
