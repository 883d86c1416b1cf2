/*
 * Carries out the effects that triggers share: objective texts, object switching, music, spawning,
 * and orders to the companion and the pogrel. The plain functions act and return; when a wake-up
 * has to wait, the order functions return true and the caller starts the matching routine. The
 * routines keep references to the caller's settings across their waits, so the owner of those
 * fields must outlive them.
 */
#include "game/campaign/TriggerSteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/campaign/CollectObject.h"
#include "game/campaign/SwitchObjects.h"
#include "game/common/Prefs.h"
#include "game/enemies/AttackObj.h"
#include "game/enemies/DistanceManager.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/ZizedorIA.h"
#include "game/enemies/ZurkCrawler.h"

namespace dm {

namespace {

// A timed step never comes in the frame its routine started in, even after a wait of 0.
Routine WaitAfterThisFrame(float seconds) {
  if (seconds > 0.0f) co_await WaitSeconds(seconds);
  else co_await NextFrame();
}

}  // namespace

bool ObjetiveText(World& world, const std::vector<std::string>& texts, std::string& out) {
  const int32_t language = LanguageIndex(world.prefs());
  // With two texts, languages 0 and 1 pass, while 2 or -1 writes the log line and leaves `out`
  // untouched.
  if (language < 0 || static_cast<size_t>(language) >= texts.size()) {
    world.log().Line("An objective has no text for language " + std::to_string(language));
    return false;
  }
  out = texts[static_cast<size_t>(language)];
  return true;
}

void ShowObjetive(Component& owner, Text* label, const std::vector<std::string>& texts, float deactiveTime) {
  std::string text;
  if (label && ObjetiveText(owner.world(), texts, text)) label->text = text;
  // Booked whether or not a text was set above. The owner has to answer to this method name.
  owner.CallLater("DeactiveObjetive", deactiveTime);
}

Routine NewObjetiveSteps(World& world, const Ref<Text>& label, const std::vector<std::string>& texts,
                         const float& time, const float& deactiveTime) {
  Routine wait = WaitAfterThisFrame(time);  // named: g++ 12 and awaited temporaries
  co_await wait;
  std::string text;
  // The label is fetched again after each wait instead of keeping a pointer, because it may have
  // gone in the meantime; an empty one is skipped.
  if (Text* shown = label.get(); shown && ObjetiveText(world, texts, text)) shown->text = text;
  co_await WaitSeconds(deactiveTime);
  if (Text* shown = label.get()) shown->text.clear();
}

Routine CollectObjetiveSteps(const Ref<CollectObject>& obj, const float& time) {
  Routine wait = WaitAfterThisFrame(time);  // named: g++ 12 and awaited temporaries
  co_await wait;
  // The prompt stays as it was: only the untimed form wakes it.
  obj->MakeCollectable(false);
}

// `active` is a copy fixed at the call, but the list is read after the wait, so changes made to it
// in between count.
Routine SwitchObjectsLater(const std::vector<Ref<SceneObject>>& targets, const float& time, bool active) {
  Routine wait = WaitAfterThisFrame(time);  // named: g++ 12 and awaited temporaries
  co_await wait;
  SwitchObjects(targets, active);
}

Routine ChangedMusicSteps(World& world, bool& use, const Ref<AudioSource>& source, const AudioClip& newClip) {
  use = true;
  while (source->volume != 0.0f) {
    source->volume -= world.time().deltaTime;
    co_await NextFrame();
  }
  // The fade-out loop ends only at volume 0, so the switch from one clip to the other is not
  // heard.
  source->clip = newClip;
  source->Play();
  while (source->volume < 1.0f) {
    source->volume += world.time().deltaTime;
    co_await NextFrame();
  }
  // The loop stops once the volume is no longer below 1; this makes it exactly 1 whatever the last
  // frame added.
  source->volume = 1.0f;
}

void SettleMusic(AudioSource* source, const AudioClip& newClip) {
  if (!source) return;
  source->clip = newClip;
  source->volume = 1.0f;
  source->Play();
}

void StartCrawler(ZurkCrawler& zurk) {
  zurk.active = true;
  if (AttackObj* a = zurk.attack1.get()) a->object().SetActive(true);
  if (AttackObj* a = zurk.attack2.get()) a->object().SetActive(true);
}

int SpawnZombies(World& world, const SpawnOrder& order) {
  // `amount` carries over between calls. With npcMax 6, amount 4 and three tagged points, two are
  // used and the loop breaks at the third, returning 2.
  if (order.amount >= order.npcMax) return 0;
  const std::vector<SceneObject*> points = world.FindObjectsWithTag(order.tagSpawn);
  // The caller's list is replaced by the points found now, including those the limit then leaves
  // unused.
  order.spawns.assign(points.begin(), points.end());
  int spawned = 0;
  for (SceneObject* point : points) {
    if (order.amount >= order.npcMax) break;
    // claimOnly is tested first, so a claiming call never reaches Instantiate. If creation fails,
    // the loop ends before the point loses its tag, and a later call can still find it.
    if (!order.claimOnly && !world.Instantiate(order.zombie, point->Position(), point->Rotation())) break;
    point->tag = "Untagged";
    ++order.amount;
    ++spawned;
  }
  return spawned;
}

namespace {

void Teleport(SceneObject& self, const SceneObject& to, bool rotate) {
  self.SetPosition(to.Position());
  if (rotate) self.SetRotation(to.Rotation());
}

}  // namespace

// Returns true only when useIA and useTime are both set; isActive is then left as it was for
// WakeCompanionLater. The caller must supply the companion, a position for a teleport, and a
// distance rule when useDistance is set.
bool OrderCompanion(const CompanionOrder& order) {
  ZizedorIA& z = *order.companion;
  if (order.teleport) {
    Teleport(z.object(), *order.position, order.changedrotation);
    z.SetEnabled(true);
  }
  if (order.distancemin) z.distancemin = *order.distancemin;
  if (order.zombietag) z.zombietag = *order.zombietag;
  if (order.objActive) {
    z.SetEnabled(true);
    z.CollectRoute(true);
    if (order.resetpos) z.ResetPos();
    z.object().SetActive(true);
  } else {
    z.SetEnabled(false);
    z.object().SetActive(false);
  }
  if (order.useDistance) order.distance->use = true;
  else if (order.distance) order.distance->use = false;
  if (!order.useIA) z.isActive = false;
  else if (order.useTime) return true;
  else z.isActive = true;
  return false;
}

bool OrderNpc(const NpcOrder& order) {
  PogrelRegenerateIAOffline& npc = *order.npc;
  if (order.teleport) {
    Teleport(npc.object(), *order.position, order.changedrotation);
    npc.SetEnabled(true);
  }
  if (order.distancemin) npc.distancemin = *order.distancemin;
  if (order.playertag) npc.playertag = *order.playertag;
  if (order.objActive) {
    npc.SetEnabled(true);
    npc.CollectRoute(true);
    if (order.resetpos) npc.ResetPos();
    npc.object().SetActive(true);
  } else {
    // Unlike the companion's hiding branch, this one leaves the component's enabled state alone,
    // so a teleported pogrel stays enabled while its object is off.
    npc.object().SetActive(false);
  }
  bool wakeLater = false;
  if (!order.useIA) npc.isActive = false;
  else if (order.useTime) wakeLater = true;
  else npc.isActive = true;
  // The rule is looked up on the pogrel itself, and without one useDistance has no effect. The
  // result waits in wakeLater so that this step also runs when the wake-up is delayed.
  if (auto* rule = npc.object().GetComponent<DistanceManager>()) rule->use = order.useDistance;
  return wakeLater;
}

// Finishes what OrderCompanion put off. A change to `time` no longer matters once the wait has
// begun, but the companion is read when it ends.
Routine WakeCompanionLater(const Ref<ZizedorIA>& companion, const float& time) {
  Routine wait = WaitAfterThisFrame(time);  // named: g++ 12 and awaited temporaries
  co_await wait;
  companion->isActive = true;
}

Routine WakeNpcLater(const Ref<PogrelRegenerateIAOffline>& npc, const float& time) {
  Routine wait = WaitAfterThisFrame(time);  // named: g++ 12 and awaited temporaries
  co_await wait;
  npc->isActive = true;
}

}  // namespace dm
