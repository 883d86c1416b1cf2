/*
 * Drives a crawler that chases one player object and uses up its health as it does so. OnStart
 * puts it in its rest pose with the attack volumes hidden; after that OnFrame does all the work
 * once `active` is set and a player is assigned. Each frame picks a clip, settles the health
 * limits, spends health on the chase, then measures the distance that decides whether the next
 * frame chases. `walk`, `position` and `isdeath` carry state between frames, so the order of the
 * steps matters.
 */
#include "game/enemies/ZurkCrawler.h"

#include <glm/geometric.hpp>

#include "engine/anim/LegacyAnimation.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/enemies/AttackObj.h"

namespace dm {

void ZurkCrawler::Reflect(TypeBuilder<ZurkCrawler>& type) {
  type.Field("active", &ZurkCrawler::active)
      .Field("nav", &ZurkCrawler::nav)
      .Field("model", &ZurkCrawler::model)
      .Field("speed", &ZurkCrawler::speed)
      .Field("player", &ZurkCrawler::player)
      .Field("distance", &ZurkCrawler::distance)
      .Field("chasedistance", &ZurkCrawler::chasedistance)
      .Field("position", &ZurkCrawler::position)
      .Field("walk", &ZurkCrawler::walk)
      .Field("isdeath", &ZurkCrawler::isdeath)
      .Field("health", &ZurkCrawler::health)
      .Field("maxHealth", &ZurkCrawler::maxHealth)
      .Field("def", &ZurkCrawler::def)
      .Field("craw", &ZurkCrawler::craw)
      .Field("death", &ZurkCrawler::death)
      .Field("attack1", &ZurkCrawler::attack1)
      .Field("attack2", &ZurkCrawler::attack2);
}

void ZurkCrawler::OnStart() {
  PlayClip(def);
  ShowAttacks(false);
}

void ZurkCrawler::OnFrame() {
  if (!active || !player) return;
  const glm::vec3 here = object().Position();
  // `position` still holds last frame's place here, so equality means the crawler has not moved
  // since then.
  if (here == position || isdeath) PlayClip(def);
  else PlayClip(walk ? craw : def);
  // Full health is the one way out of `isdeath`; the value is also capped, so 120 with a maximum
  // of 100 becomes 100.
  if (health >= maxHealth) {
    isdeath = false;
    health = maxHealth;
  }
  // The chase below can take health just under zero, say 0.01 - 0.016 = -0.006. The next frame
  // lands here, sets it to 0 and marks the death.
  if (health <= 0.0f) {
    isdeath = true;
    health = 0.0f;
    PlayClip(death);
    ShowAttacks(false);
  }
  // `walk` was decided at the end of an earlier frame, so a chase starts one frame after the
  // player comes within range. Health drains even when there is no nav agent to move.
  if (walk && health > 0.0f) {
    health -= world().time().deltaTime;
    if (NavAgent* agent = nav.get()) {
      agent->SetDestination(player->Position());
      agent->speed = speed;
    }
  }
  distance = glm::distance(player->Position(), here);
  if (health > 0.0f) {
    // Both tests hold at exactly `chasedistance`, and the second one wins: with a range of 10, a
    // player at 10.0 is not chased and one at 9.9 is. At zero health `walk` keeps its last value,
    // but the health test above stops the chase.
    if (distance <= chasedistance) walk = true;
    if (distance >= chasedistance) walk = false;
  }
  // Must come after the clip choice, which compares against the previous frame's place.
  position = here;
}

// A clip already playing goes on: replaying it every frame would hold it at its first pose.
void ZurkCrawler::PlayClip(const std::string& clip) {
  LegacyAnimation* animation = model.get();
  if (!animation || clip.empty() || animation->IsPlaying(clip)) return;
  animation->Play(clip);
}

// Switches the whole object of each attack volume, not just the component; an unassigned one is
// skipped.
void ZurkCrawler::ShowAttacks(bool shown) {
  if (AttackObj* a = attack1.get()) a->object().SetActive(shown);
  if (AttackObj* a = attack2.get()) a->object().SetActive(shown);
}

DM_REGISTER_COMPONENT(ZurkCrawler)

}  // namespace dm
