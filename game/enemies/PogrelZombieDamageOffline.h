#pragma once
// The relay on one of a campaign zombie's hit colliders: Damage takes health from the zombie
// at once (the campaign pistol and the companion call it), Type records who hit it last.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class PogrelZombieIAOffline;

class PogrelZombieDamageOffline : public Component {
  DM_COMPONENT(PogrelZombieDamageOffline)
 public:
  Ref<PogrelZombieIAOffline> health;

  void Damage(int damage);
  void Type(int numb2);
};

}  // namespace dm
