#include "game/enemies/PogrelZombieDamage.h"

#include "engine/scene/TypeBuilder.h"
#include "game/enemies/PogrelZombieIA.h"

namespace dm {

void PogrelZombieDamage::Reflect(TypeBuilder<PogrelZombieDamage>& type) {
  type.Field("health", &PogrelZombieDamage::health).Method("Damage", &PogrelZombieDamage::Damage);
}

// The zombie flinches where the damage is added, on every client of the room.
void PogrelZombieDamage::Damage(int damage) { health->NewDamage(damage); }

DM_REGISTER_COMPONENT(PogrelZombieDamage)

}  // namespace dm
