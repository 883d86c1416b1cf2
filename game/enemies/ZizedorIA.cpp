/*
 * Runs the companion as a small state machine over the flags `chasing`, `isattack` and
 * `isattacked`. In a frame the distance to `enemy` sets the flags, the flags choose gait, speed
 * and destination, and a new strike starts the Attack routine, which runs on over later frames
 * until EndAttack clears its flags. A repeating scan refreshes `enemy` on its own timer. OnStart
 * must first find a speed for the difficulty, or OnFrame does nothing.
 */
#include "game/enemies/ZizedorIA.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/enemies/PogrelZombieDamageOffline.h"
#include "game/enemies/TargetScan.h"

namespace dm {

void ZizedorIA::Reflect(TypeBuilder<ZizedorIA>& type) {
  type.Field("npc", &ZizedorIA::npc)
      .Field("anim", &ZizedorIA::anim)
      .Field("speed1", &ZizedorIA::speed1)
      .Field("speed2", &ZizedorIA::speed2)
      .Field("position", &ZizedorIA::position)
      .Field("walk", &ZizedorIA::walk)
      .Field("run", &ZizedorIA::run)
      .Field("idle", &ZizedorIA::idle)
      .Field("attack", &ZizedorIA::attack)
      .Field("chasing", &ZizedorIA::chasing)
      .Field("isActive", &ZizedorIA::isActive)
      .Field("isattack", &ZizedorIA::isattack)
      .Field("isattacked", &ZizedorIA::isattacked)
      .Field("zombietag", &ZizedorIA::zombietag)
      .Field("all", &ZizedorIA::all)
      .Field("distance", &ZizedorIA::distance)
      .Field("distancemin", &ZizedorIA::distancemin)
      .Field("distanceattack", &ZizedorIA::distanceattack)
      .Field("frequency", &ZizedorIA::frequency)
      .Field("enemy", &ZizedorIA::enemy)
      .Field("RandomPos", &ZizedorIA::RandomPos)
      .Field("objetivoRandom", &ZizedorIA::objetivoRandom)
      .Field("offset", &ZizedorIA::offset)
      .Field("posCount", &ZizedorIA::posCount)
      .Field("positionsName", &ZizedorIA::positionsName)
      .Field("blood", &ZizedorIA::blood)
      .Field("range", &ZizedorIA::range)
      .Field("damage", &ZizedorIA::damage)
      .Field("attacktime", &ZizedorIA::attacktime)
      .Field("attackendtime", &ZizedorIA::attackendtime)
      .Field("direction", &ZizedorIA::direction)
      .Field("difficulty", &ZizedorIA::difficulty)
      .Field("allSpeed", &ZizedorIA::allSpeed)
      .Method("GetAllPlayers", &ZizedorIA::GetAllPlayers)
      .Method("ResetPos", &ZizedorIA::ResetPos)
      .Method("KnifeAttack", &ZizedorIA::KnifeAttack)
      .Method("EndAttack", &ZizedorIA::EndAttack)
      .Method("Attack", &ZizedorIA::Attack);
}

// An empty search leaves the old `objetivoRandom` in place and returns before an index is drawn
// from an empty list. `posCount` is not touched here; a caller that wants it back at zero also
// needs ResetPos.
void ZizedorIA::CollectRoute(bool first) {
  RandomPos.clear();
  for (SceneObject* point : world().FindObjectsWithTag(positionsName)) RandomPos.emplace_back(point);
  if (RandomPos.empty()) return;
  const int pick = first ? 0 : world().random().Range(0, static_cast<int>(RandomPos.size()));
  objetivoRandom = RandomPos[static_cast<size_t>(pick)];
}

void ZizedorIA::OnStart() {
  npc = Ref<NavAgent>(GetComponent<NavAgent>());
  difficulty = GetIntOr(world().prefs(), PrefKeys::Difficulty, 0);
  CallRepeating("GetAllPlayers", 0.0f, frequency);
  // A resumed campaign has already put him on his route: that point is kept.
  if (!objetivoRandom) CollectRoute(false);
  // The difficulty indexes `allSpeed`: with speeds 2, 3 and 4, difficulty 1 walks at 3 and runs at
  // 6, while difficulty 3 is out of range and keeps OnFrame idle.
  if (difficulty < 0 || static_cast<size_t>(difficulty) >= allSpeed.size()) {
    world().log().Line("Zizedor '" + object().name + "' has no speed for difficulty " + std::to_string(difficulty));
    ready_ = false;
    return;
  }
  speed1 = allSpeed[static_cast<size_t>(difficulty)];
  speed2 = 2.0f * speed1;
  ready_ = true;
}

void ZizedorIA::GetAllPlayers() {
  enemy = Ref<SceneObject>(NearestWithTag(world(), zombietag, object().Position(), all));
}

// The order matters: UpdateDistance sets the flags that the later steps read, and `position` is
// stored only after UpdateGait has compared it with the present one.
void ZizedorIA::OnFrame() {
  if (!ready_) return;
  UpdateDistance();
  UpdateGait();
  if (isActive) Steer();
  // `isattacked` is the latch that allows one routine per strike; without it each frame within
  // reach would start another.
  if (isattack && !isattacked) {
    isattacked = true;
    StartRoutine(Attack());
  }
  position = object().Position();
  if (isActive) AdvanceRoute();
}

// With no enemy at all the distance of an earlier frame stays in force, but there is no one
// to run at or stab: he keeps to his route.
void ZizedorIA::UpdateDistance() {
  if (!enemy) enemy = Ref<SceneObject>(NearestWithTag(world(), zombietag, object().Position(), all));
  else distance = glm::distance(enemy->Position(), object().Position());
  const bool hasEnemy = static_cast<bool>(enemy);
  if (hasEnemy && distance <= distancemin) {
    chasing = true;
  } else {
    chasing = false;
    isattack = false;
    isattacked = false;
    if (NavAgent* agent = npc.get()) agent->SetEnabled(true);
  }
  // With the default radii, 10 units away means chase and 1.5 means chase and strike. Between the
  // two radii a raised `isattack` is kept, so an enemy stepping back does not cut the strike
  // short; it falls in EndAttack or when the chase ends.
  if (hasEnemy && distance <= distanceattack) isattack = true;
}

void ZizedorIA::UpdateGait() {
  const bool moved = object().Position() != position;
  // The Attack routine has already set the animation for a strike, so it is not overwritten here.
  if (isattack) return;
  if (!moved) return SetGait(false, false, true, false);
  SetGait(!chasing, chasing, false, false);
  if (NavAgent* agent = npc.get()) agent->speed = chasing ? speed2 : speed1;
}

void ZizedorIA::Steer() {
  NavAgent* agent = npc.get();
  if (!agent) return;
  if (chasing) {
    // `enemy` needs no test here, because UpdateDistance, earlier in the same frame, leaves
    // `chasing` raised only when there is one.
    if (!isattack) agent->SetDestination(enemy->Position());
  } else if (SceneObject* point = objetivoRandom.get()) {
    agent->SetDestination(point->Position());
  }
}

void ZizedorIA::AdvanceRoute() {
  if (RandomPos.empty()) return;
  objetivoRandom = NextRoutePoint(object(), RandomPos, objetivoRandom, offset, posCount);
}

void ZizedorIA::SetGait(bool walking, bool running, bool standing, bool attacking) {
  SetGaitParameters(anim.get(), walk, run, idle, attack, walking, running, standing, attacking);
}

// The flags are set here as well, so a call by name also closes the latch. With times of 0.4 and
// 0.6 the stab falls 0.4 seconds in and EndAttack follows at about 1.0.
Routine ZizedorIA::Attack() {
  isattack = true;
  isattacked = true;
  if (NavAgent* agent = npc.get()) agent->SetEnabled(false);
  SetGait(false, false, false, true);
  co_await WaitSeconds(attacktime);
  Stab();
  co_await WaitSeconds(attackendtime);
  EndAttack();
  if (!enemy) chasing = false;
}

// The stab is skipped when the enemy is gone (killed by the player meanwhile).
void ZizedorIA::Stab() {
  SceneObject* target = enemy.get();
  if (!target) return;
  FaceLevel(object(), target->Position());
  RaycastHit hit;
  if (!CastStab(hit) || hit.collider->object().tag != "bodyparts") return;
  if (auto* part = hit.collider->object().GetComponent<PogrelZombieDamageOffline>()) {
    part->Damage(damage);
    part->Type(1);  // the companion's kill: its corpse never slows the game
  }
  SpawnBlood(hit.point, hit.normal);
}

// Unlike Stab this also works without an enemy, and it sends Damage by name, so the struck object
// need not carry one particular component.
void ZizedorIA::KnifeAttack() {
  if (SceneObject* target = enemy.get()) FaceLevel(object(), target->Position());
  RaycastHit hit;
  if (!CastStab(hit)) return;
  const std::string& tag = hit.collider->object().tag;
  if (tag != "NPC" && tag != "bodyparts" && tag != "Zombie") return;
  world().SendMessage(hit.collider->object(), "Damage", {Value(damage)}, false);
  SpawnBlood(hit.point, hit.normal);
}

// Both flags fall together: clearing `isattack` alone would leave the latch closed and the next
// strike would not start.
void ZizedorIA::EndAttack() {
  isattack = false;
  isattacked = false;
  SetGait(false, false, true, false);
  if (NavAgent* agent = npc.get()) agent->SetEnabled(true);
}

// A true result also promises a collider, so the callers read `hit.collider` without a test.
bool ZizedorIA::CastStab(RaycastHit& hit) {
  const SceneObject& hand = direction ? *direction : object();
  return world().physics().Raycast(hand.Position(), hand.Forward(), static_cast<float>(range), hit) && hit.collider;
}

void ZizedorIA::SpawnBlood(const glm::vec3& point, const glm::vec3& normal) {
  if (blood.empty()) return;
  // A normal of almost no length cannot be normalised, so straight up stands in. The rotation then
  // carries the effect's up axis onto the normal.
  const glm::vec3 up = glm::length(normal) > 1e-4f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
  world().Instantiate(blood, point, glm::quat(glm::vec3(0, 1, 0), up));
}

DM_REGISTER_COMPONENT(ZizedorIA)

}  // namespace dm
