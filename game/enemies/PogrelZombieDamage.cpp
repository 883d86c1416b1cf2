#include "game/enemies/PogrelZombieDamage.h"

#include "engine/scene/TypeBuilder.h"
#include "game/enemies/PogrelZombieIA.h"

namespace dm {

void PogrelZombieDamage::Reflect(TypeBuilder<PogrelZombieDamage>& type) {
  type.Field("health", &PogrelZombieDamage::health).Method("Damage", &PogrelZombieDamage::Damage);
}

void PogrelZombieDamage::Damage(int damage) {
  health->NewDamage(damage);
  health->Flinch();
}

DM_REGISTER_COMPONENT(PogrelZombieDamage)

}  // namespace dm
