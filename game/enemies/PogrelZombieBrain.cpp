#include "game/enemies/PogrelZombieBrain.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/enemies/TargetScan.h"

namespace dm {

void PogrelZombieBrain::Reflect(TypeBuilder<PogrelZombieBrain>& type) {
  type.Base<PogrelLocomotion>()
      .Field("isScream", &PogrelZombieBrain::isScream)
      .Field("source", &PogrelZombieBrain::source)
      .Field("screamers", &PogrelZombieBrain::screamers)
      .Field("secondssound", &PogrelZombieBrain::secondssound)
      .Field("numb", &PogrelZombieBrain::numb)
      .Field("health", &PogrelZombieBrain::health)
      .Field("dead", &PogrelZombieBrain::dead)
      .Method("NewDamage", &PogrelZombieBrain::NewDamage)
      .Method("GetAllPlayers", &PogrelZombieBrain::GetAllPlayers)
      .Method("Play", &PogrelZombieBrain::Play)
      .Method("PlayScreamers", &PogrelZombieBrain::PlayScreamers)
      .Method("Attacked", &PogrelZombieBrain::Attacked)
      .Method("Flinch", &PogrelZombieBrain::Flinch);
}

void PogrelZombieBrain::CollectWanderPoints() {
  RandomPos.clear();
  for (SceneObject* point : world().FindObjectsWithTag("RandomPos")) RandomPos.emplace_back(point);
  if (RandomPos.empty()) return;
  objetivoRandom = RandomPos[static_cast<size_t>(world().random().Range(0, static_cast<int>(RandomPos.size())))];
}

// A difficulty the table does not cover is a level-data error: the zombie stays where it is.
bool PogrelZombieBrain::ApplySpeed(bool report) {
  if (difficulty < 0 || static_cast<size_t>(difficulty) >= allSpeed.size()) {
    if (report)
      world().log().Line("Zombie '" + object().name + "' has no speed for difficulty " + std::to_string(difficulty));
    return false;
  }
  speed1 = allSpeed[static_cast<size_t>(difficulty)];
  return true;
}

void PogrelZombieBrain::OnStart() {
  npc = Ref<NavAgent>(GetComponent<NavAgent>());
  ready_ = false;
  if (!ReadDifficulty()) return Refuse();
  CallRepeating("GetAllPlayers", 0.0f, frequency);
  CollectWanderPoints();
  if (RandomPos.empty()) {
    world().log().Line("Zombie '" + object().name + "' finds no \"RandomPos\" points");
    return Refuse();
  }
  Play();
  if (!ApplySpeed(true)) return Refuse();
  ready_ = true;
}

// A zombie whose level lacks what it needs stands where it was placed and does nothing.
void PogrelZombieBrain::Refuse() {
  CancelCalls();
  StopAllRoutines();
  SetEnabled(false);
}

void PogrelZombieBrain::GetAllPlayers() { enemy = Ref<SceneObject>(ScanAllPlayers()); }

SceneObject* PogrelZombieBrain::ScanAllPlayers() {
  return NearestWithTag(world(), playertag, object().Position(), all);
}

void PogrelZombieBrain::OnFrame() {
  if (!ready_) return;
  UpdateDistance();
  UpdateGait();
  Steer();
  if (isattack && !isattacked) StartRoutine(Attacked());
  position = object().Position();
  AdvanceRoute();
  if (health <= 0 && HasAuthority()) return Die();
  if (isScream) {
    Play();
    isScream = false;
  }
  FollowOwner();
}

// Distance, chase and attack decisions. A target that went missing is looked for again at
// once and this frame keeps the distance of earlier frames; with no player at all the zombie
// neither chases nor strikes (there is no one to face or follow) and wanders on.
void PogrelZombieBrain::UpdateDistance() {
  if (!enemy) enemy = Ref<SceneObject>(ScanAllPlayers());
  else distance = glm::distance(enemy->Position(), object().Position());
  const bool hasTarget = static_cast<bool>(enemy);
  chasing = hasTarget && distance <= distancemin;
  if (SceneObject* s = screamer.get()) s->SetActive(chasing);
  if (hasTarget && distance <= distanceattack) isattack = true;
}

void PogrelZombieBrain::UpdateGait() {
  const bool moved = object().Position() != position;
  if (!moved) {
    if (!isattack) SetGait(false, false, true, false);
    return;
  }
  if (!isattack) SetGait(!chasing, chasing, false, false);
  // Chasing is deliberately the slower gait: the zombie lunges after its prey at half speed.
  if (NavAgent* agent = npc.get()) agent->speed = chasing ? speed1 * 0.5f : speed1;
}

void PogrelZombieBrain::Flinch() {
  if (Animator* a = anim.get(); a && !isattack && a->Controller() && a->Controller()->FindState("Hit")) a->Play("Hit");
}

void PogrelZombieBrain::Face(const glm::vec3& target) { FaceLevel(object(), target); }

void PogrelZombieBrain::Play() {
  numb = world().random().Range(0, kScreamChoices);
  if (AudioSource* s = source.get(); s && static_cast<size_t>(numb) < screamers.size()) {
    s->clip = screamers[static_cast<size_t>(numb)];
    s->Play();
  }
  StartRoutine(PlayScreamers());
}

Routine PogrelZombieBrain::PlayScreamers() {
  co_await WaitSeconds(secondssound);
  isScream = true;
}

Routine PogrelZombieBrain::Attacked() {
  if (SceneObject* target = enemy.get()) Face(target->Position());
  isattack = true;
  isattacked = true;
  if (NavAgent* agent = npc.get()) agent->SetEnabled(false);
  SetGait(false, false, false, true);
  co_await WaitSeconds(kAttackSeconds);
  isattack = false;
  isattacked = false;
  if (NavAgent* agent = npc.get()) agent->SetEnabled(true);
}

DM_REGISTER_COMPONENT(PogrelZombieBrain)

}  // namespace dm
