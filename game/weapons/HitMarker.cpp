/*
 * Shows the tick and plays the sound at once for a confirmed hit, then hides the tick through a
 * deferred call. WeaponRules::ConfirmHit reaches it through Find.
 */
#include "game/weapons/HitMarker.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/world/World.h"

namespace dm {

void HitMarker::Reflect(TypeBuilder<HitMarker>& type) {
  type.Field("tick", &HitMarker::tick)
      .Field("sound", &HitMarker::sound)
      .Field("clip", &HitMarker::clip)
      .Field("seconds", &HitMarker::seconds)
      .Field("hits", &HitMarker::hits)
      .Method("Show", &HitMarker::Show)
      .Method("Hide", &HitMarker::Hide);
}

void HitMarker::Show() {
  // Counted even when no tick or sound is set.
  ++hits;
  if (SceneObject* shown = tick.get()) shown->SetActive(true);
  if (AudioSource* source = sound.get(); source && clip.asset) source->PlayOneShot(clip);
  // A hit during the tick keeps it up for the full time from the latest hit.
  CancelCalls("Hide");
  // With 0.15 s, hits at 0 s and 0.10 s hide the tick at 0.25 s, not at 0.15 s.
  CallLater("Hide", seconds);
}

void HitMarker::Hide() {
  if (SceneObject* shown = tick.get()) shown->SetActive(false);
}

HitMarker* HitMarker::Find(World& world) {
  SceneObject* hud = world.FindObject(kObjectName);
  return hud ? hud->GetComponent<HitMarker>() : nullptr;
}

DM_REGISTER_COMPONENT(HitMarker)

}  // namespace dm
