/*
 * Takes health from a player who enters the attack volume, by an amount chosen from a
 * per-difficulty table. Offline decides both where the difficulty comes from, the campaign
 * preference or the current match, and which health component receives the hit. The amount is read
 * on creation and again on start, so the second pass can still find a match that the first did
 * not.
 */
#include "game/enemies/AttackObj.h"

#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerHealthOffline.h"

namespace dm {

void AttackObj::Reflect(TypeBuilder<AttackObj>& type) {
  type.Field("damage", &AttackObj::damage)
      .Field("difficulty", &AttackObj::difficulty)
      .Field("allDamages", &AttackObj::allDamages)
      .Field("deadtypes", &AttackObj::deadtypes)
      .Field("Offline", &AttackObj::Offline);
}

bool AttackObj::ReadDifficulty() {
  if (Offline) {
    difficulty = Match::CampaignDifficulty(world().prefs());
    return true;
  }
  const Match* match = Match::Of(world());
  // Without a match there is no difficulty to read, and false makes ReadDamage leave the damage as
  // it stands.
  if (!match) return false;
  difficulty = match->Difficulty();
  return true;
}

// A negative difficulty keeps the level's own damage; so does one the table does not cover.
void AttackObj::ReadDamage() {
  if (!ReadDifficulty() || difficulty < 0) return;
  // With allDamages {10, 20, 30}, difficulty 1 gives 20 and difficulty 3 changes nothing.
  if (static_cast<size_t>(difficulty) < allDamages.size()) damage = allDamages[static_cast<size_t>(difficulty)];
}

// The blow comes from the attacker's body, the volume's parent (the volume itself sweeps
// forward through the player).
template <class Health>
static bool Hurt(SceneObject& volume, SceneObject& player, float damage, DeadTypes cause) {
  Health* health = player.GetComponent<Health>();
  if (!health) return false;
  // A volume without a parent counts as its own attacker, so the hit still has a position to come
  // from.
  const SceneObject* attacker = volume.Parent() ? volume.Parent() : &volume;
  health->TakeHit(damage, cause, attacker->Position());
  return true;
}

void AttackObj::OnTriggerEnter(Collider& other) {
  SceneObject& player = other.object();
  if (player.tag != "Player") return;
  const bool hurt = Offline ? Hurt<PlayerHealthOffline>(object(), player, damage, deadtypes)
                            : Hurt<PlayerHealth>(object(), player, damage, deadtypes);
  if (!hurt)
    world().log().Line("Attack volume '" + object().name + "' touched '" + player.name +
                       "', which has no health component of its mode");
}

DM_REGISTER_COMPONENT(AttackObj)

}  // namespace dm
