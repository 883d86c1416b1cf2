#pragma once
// The relay on one of a networked zombie's hit colliders (tagged "bodyparts"): weapons that
// hit the collider call Damage, which passes the damage to the zombie all parts share.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class PogrelZombieIA;

class PogrelZombieDamage : public Component {
  DM_COMPONENT(PogrelZombieDamage)
 public:
  Ref<PogrelZombieIA> health;

  void Damage(int damage);
};

}  // namespace dm
