#include "game/enemies/PogrelRegenerateBrain.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/enemies/TargetScan.h"

namespace dm {

void PogrelRegenerateBrain::Reflect(TypeBuilder<PogrelRegenerateBrain>& type) {
  type.Base<PogrelLocomotion>()
      .Field("speed2", &PogrelRegenerateBrain::speed2)
      .Field("isActive", &PogrelRegenerateBrain::isActive)
      .Field("postag", &PogrelRegenerateBrain::postag)
      .Method("GetAllPlayers", &PogrelRegenerateBrain::GetAllPlayers)
      .Method("Attacked", &PogrelRegenerateBrain::Attacked);
}

void PogrelRegenerateBrain::CollectRoute(bool first) {
  RandomPos.clear();
  for (SceneObject* point : world().FindObjectsWithTag(postag)) RandomPos.emplace_back(point);
  if (RandomPos.empty()) return;
  const int pick = first ? 0 : world().random().Range(0, static_cast<int>(RandomPos.size()));
  objetivoRandom = RandomPos[static_cast<size_t>(pick)];
}

// A difficulty the table does not cover is a level-data error: the pogrel stays put.
bool PogrelRegenerateBrain::ApplySpeed(bool report) {
  if (difficulty < 0 || static_cast<size_t>(difficulty) >= allSpeed.size()) {
    if (report)
      world().log().Line("Pogrel '" + object().name + "' has no speed for difficulty " + std::to_string(difficulty));
    return false;
  }
  speed1 = allSpeed[static_cast<size_t>(difficulty)];
  speed2 = 2.0f * speed1;
  return true;
}

void PogrelRegenerateBrain::OnStart() {
  npc = Ref<NavAgent>(GetComponent<NavAgent>());
  ready_ = false;
  if (!ReadDifficulty()) return;
  CollectRoute(true);
  // A level without route points leaves the pogrel without a route; it still hunts.
  if (RandomPos.empty()) world().log().Line("Pogrel '" + object().name + "' finds no \"" + postag + "\" points");
  if (!ApplySpeed(true)) return;
  CallRepeating("GetAllPlayers", 0.0f, frequency);
  ready_ = true;
}

void PogrelRegenerateBrain::GetAllPlayers() { enemy = Ref<SceneObject>(ScanAllPlayers()); }

SceneObject* PogrelRegenerateBrain::ScanAllPlayers() {
  return NearestWithTag(world(), playertag, object().Position(), all);
}

void PogrelRegenerateBrain::OnFrame() {
  if (!ready_) return;
  UpdateDistance();
  UpdateGait();
  if (Steers()) Steer();
  if (isattack && !isattacked) StartRoutine(Attacked());
  position = object().Position();
  if (Steers()) AdvanceRoute();
  FollowOwner();
}

// A target that went missing is looked for again at once; this frame keeps the distance of
// earlier frames. With no target at all the pogrel neither chases nor strikes.
void PogrelRegenerateBrain::UpdateDistance() {
  if (!enemy) enemy = Ref<SceneObject>(ScanAllPlayers());
  else distance = glm::distance(enemy->Position(), object().Position());
  const bool hasTarget = static_cast<bool>(enemy);
  chasing = hasTarget && distance <= distancemin;
  if (SceneObject* s = screamer.get()) s->SetActive(chasing);
  if (hasTarget && distance <= distanceattack) isattack = true;
}

// Unlike the zombies, a regenerated pogrel runs after its prey at twice its walking speed.
void PogrelRegenerateBrain::UpdateGait() {
  NavAgent* agent = npc.get();
  const bool moved = object().Position() != position;
  if (!moved) {
    if (isattack) return;
    SetGait(false, false, true, false);
    if (agent) agent->speed = speed1;
    return;
  }
  if (!isattack) SetGait(!chasing, chasing, false, false);
  if (agent) agent->speed = chasing ? speed2 : speed1;
}

Routine PogrelRegenerateBrain::Attacked() {
  if (SceneObject* target = enemy.get()) FaceLevel(object(), target->Position());
  isattack = true;
  isattacked = true;
  if (NavAgent* agent = npc.get()) agent->SetEnabled(false);
  SetGait(false, false, false, true);
  co_await WaitSeconds(kAttackSeconds);
  isattack = false;
  isattacked = false;
  if (NavAgent* agent = npc.get()) agent->SetEnabled(true);
}

DM_REGISTER_COMPONENT(PogrelRegenerateBrain)

}  // namespace dm
