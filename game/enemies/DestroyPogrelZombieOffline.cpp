/*
 * Removes a campaign corpse after a delay and sometimes slows the game for a moment over the kill.
 * OnStart launches the two as separate routines, so the removal may come while the slowdown is
 * still running; slowing_ remembers that this corpse changed the global time scale, and OnDestroy
 * relies on it to restore normal speed.
 */
#include "game/enemies/DestroyPogrelZombieOffline.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void DestroyPogrelZombieOffline::Reflect(TypeBuilder<DestroyPogrelZombieOffline>& type) {
  type.Field("seconds", &DestroyPogrelZombieOffline::seconds)
      .Field("numb", &DestroyPogrelZombieOffline::numb)
      .Field("type", &DestroyPogrelZombieOffline::type)
      .Field("enter", &DestroyPogrelZombieOffline::enter)
      .Field("exit", &DestroyPogrelZombieOffline::exit)
      .Method("Destroy", &DestroyPogrelZombieOffline::Destroy)
      .Method("KillEffect", &DestroyPogrelZombieOffline::KillEffect);
}

// Outside the campaign a corpse stays for the rest of the scene and never slows the game.
void DestroyPogrelZombieOffline::OnStart() {
  if (world().scenes().ActiveSceneName() != "Campaña") return;
  StartRoutine(Remove());
  // The draw replaces whatever value numb held before.
  numb = world().random().Range(0, kDraws);
  if (numb == kSlowDraw && type == 0) StartRoutine(KillEffect());
}

void DestroyPogrelZombieOffline::OnDestroy() { EndSlowMotion(); }

void DestroyPogrelZombieOffline::Destroy() { world().Destroy(&object()); }

Routine DestroyPogrelZombieOffline::Remove() {
  co_await WaitSeconds(seconds);
  Destroy();
}

Routine DestroyPogrelZombieOffline::KillEffect() {
  // Set before the time scale changes, so a corpse destroyed during the wait below still restores
  // the speed.
  slowing_ = true;
  world().time().timeScale = kSlowScale;
  PlayClip(enter);
  // The wait counts game time: 0.7 seconds at a scale of 0.3 last about 2.3 real seconds.
  co_await WaitSeconds(kSlowSeconds);
  PlayClip(exit);
  EndSlowMotion();
}

void DestroyPogrelZombieOffline::PlayClip(const AudioClip& clip) {
  if (AudioSource* source = GetComponent<AudioSource>()) {
    source->clip = clip;
    source->Play();
  }
}

void DestroyPogrelZombieOffline::EndSlowMotion() {
  // Without this test, a corpse that never slowed the game would, on its removal, cancel a
  // slowdown begun by another one.
  if (!slowing_) return;
  slowing_ = false;
  world().time().timeScale = 1.0f;
}

DM_REGISTER_COMPONENT(DestroyPogrelZombieOffline)

}  // namespace dm
