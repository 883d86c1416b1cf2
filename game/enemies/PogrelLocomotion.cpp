/*
 * Holds the movement steps that the brains call from their own frame code. A brain first decides
 * chasing and isattack, then Steer turns them into a destination, and AdvanceRoute picks the point
 * that the next frame's Steer will use.
 */
#include "game/enemies/PogrelLocomotion.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/enemies/TargetScan.h"

namespace dm {

// Derived brains take these fields in through Base<PogrelLocomotion>() in their own Reflect.
void PogrelLocomotion::Reflect(TypeBuilder<PogrelLocomotion>& type) {
  type.Field("npc", &PogrelLocomotion::npc)
      .Field("anim", &PogrelLocomotion::anim)
      .Field("speed1", &PogrelLocomotion::speed1)
      .Field("position", &PogrelLocomotion::position)
      .Field("walk", &PogrelLocomotion::walk)
      .Field("run", &PogrelLocomotion::run)
      .Field("idle", &PogrelLocomotion::idle)
      .Field("attack", &PogrelLocomotion::attack)
      .Field("chasing", &PogrelLocomotion::chasing)
      .Field("isattack", &PogrelLocomotion::isattack)
      .Field("isattacked", &PogrelLocomotion::isattacked)
      .Field("playertag", &PogrelLocomotion::playertag)
      .Field("all", &PogrelLocomotion::all)
      .Field("distance", &PogrelLocomotion::distance)
      .Field("distancemin", &PogrelLocomotion::distancemin)
      .Field("distanceattack", &PogrelLocomotion::distanceattack)
      .Field("screamer", &PogrelLocomotion::screamer)
      .Field("frequency", &PogrelLocomotion::frequency)
      .Field("enemy", &PogrelLocomotion::enemy)
      .Field("RandomPos", &PogrelLocomotion::RandomPos)
      .Field("objetivoRandom", &PogrelLocomotion::objetivoRandom)
      .Field("offset", &PogrelLocomotion::offset)
      .Field("posCount", &PogrelLocomotion::posCount)
      .Field("realpos", &PogrelLocomotion::realpos)
      .Field("realrot", &PogrelLocomotion::realrot)
      .Field("lerp", &PogrelLocomotion::lerp)
      .Field("difficulty", &PogrelLocomotion::difficulty)
      .Field("allSpeed", &PogrelLocomotion::allSpeed);
}

void PogrelLocomotion::Steer() {
  NavAgent* agent = npc.get();
  if (!agent) return;
  if (chasing) {
    // Relies on the brain setting chasing only while enemy is set, since enemy is used here
    // unchecked. During a strike or without authority no new destination is given, and the route
    // point is not used instead.
    if (!isattack && HasAuthority()) agent->SetDestination(enemy->Position());
  } else if (SceneObject* point = objetivoRandom.get()) {
    agent->SetDestination(point->Position());
  }
}

void PogrelLocomotion::AdvanceRoute() {
  // With no points, objetivoRandom and posCount stay as they are.
  if (RandomPos.empty()) return;
  objetivoRandom = NextRoutePoint(object(), RandomPos, objetivoRandom, offset, posCount);
}

void PogrelLocomotion::SetGait(bool walking, bool running, bool standing, bool attacking) {
  // The parameter names come from fields, so level data can match them to the animator. The brains
  // pass exactly one true flag per call.
  SetGaitParameters(anim.get(), walk, run, idle, attack, walking, running, standing, attacking);
}

DM_REGISTER_COMPONENT(PogrelLocomotion)

}  // namespace dm
