/*
 * Takes a hit's points straight off the zombie that the `health` reference leads to, with no floor
 * at zero, and only then calls its Flinch, so the flinch meets the reduced number.
 */
#include "game/enemies/PogrelZombieDamageOffline.h"

#include "engine/scene/TypeBuilder.h"
#include "game/enemies/PogrelZombieIAOffline.h"

namespace dm {

void PogrelZombieDamageOffline::Reflect(TypeBuilder<PogrelZombieDamageOffline>& type) {
  type.Field("health", &PogrelZombieDamageOffline::health)
      .Method("Damage", &PogrelZombieDamageOffline::Damage)
      .Method("Type", &PogrelZombieDamageOffline::Type);
}

void PogrelZombieDamageOffline::Damage(int damage) {
  health->health -= damage;
  health->Flinch();
}

void PogrelZombieDamageOffline::Type(int numb2) { health->typePlayer = numb2; }

DM_REGISTER_COMPONENT(PogrelZombieDamageOffline)

}  // namespace dm
