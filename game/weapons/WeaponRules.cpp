/*
 * Stateless helpers that the pistols and the knife call while firing, from the ray to the mark and
 * the label. Audio sources, models and crosshairs may be null here, so a weapon with one of them
 * unset still completes its shot.
 */
#include "game/weapons/WeaponRules.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/geometric.hpp>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/common/Prefs.h"
#include "game/weapons/HitMarker.h"

namespace dm::WeaponRules {

const SceneObject& Eye(const SceneObject& weapon) {
  const Camera* view = weapon.GetComponentInParent<Camera>();
  return view ? view->object() : weapon;
}

void CastRay(World& world, const SceneObject& weapon, float reach, const std::function<void(const RaycastHit&)>& onHit) {
  const SceneObject& eye = Eye(weapon);
  RaycastHit hit;
  // The collider test lets OnRayHit and LeaveMark use hit.collider unchecked. `onHit` runs before
  // CastRay returns.
  if (world.physics().Raycast(eye.Position(), eye.Forward(), reach, hit) && hit.collider) onHit(hit);
}

void LeaveMark(World& world, const std::string& templateName, const RaycastHit& hit) {
  if (templateName.empty()) return;
  // The mark lies flat on the surface (its +z along the surface's normal), a hair above it so
  // that it is not lost in the surface; on a body it moves with the body.
  const glm::vec3 normal = glm::length(hit.normal) > 0.0f ? glm::normalize(hit.normal) : glm::vec3(0, 1, 0);
  // The up vector must not be parallel to the normal, or the rotation is undefined. A floor's
  // normal (0, 1, 0) therefore switches to +z, while a wall's (1, 0, 0) keeps +y.
  const glm::vec3 up = std::abs(normal.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The left-handed variant is the one that turns +z toward the normal; the right-handed one would
  // turn -z there.
  const glm::quat facing = glm::quatLookAtLH(normal, up);
  SceneObject* mark = world.Instantiate(templateName, hit.point + normal * kMarkLift, facing);
  if (mark && hit.collider->object().tag == kBodyParts) mark->SetParent(&hit.collider->object(), true);
}

void ConfirmHit(World& world) {
  if (HitMarker* marker = HitMarker::Find(world)) marker->Show();
}

void PlayOneShot(AudioSource* source, const AudioClip& clip) {
  if (source && clip.asset) source->PlayOneShot(clip);
}

void PlayModelClip(SceneObject* model, const std::string& clip, float speed) {
  if (!model) return;
  if (LegacyAnimation* anim = model->GetComponent<LegacyAnimation>()) {
    // The weapons pass fireanimtime and reloadanimtime as `speed`, so these are playback speeds,
    // not durations. Stop names no clip and must come before Play, or it would end the new clip
    // too.
    anim->SetSpeed(clip, speed);
    anim->Stop();
    anim->Play(clip);
  }
}

void PlayCrosshair(LegacyAnimation* crosshair, const char* clip) {
  if (crosshair) crosshair->Play(clip);
}

void StopCrosshair(LegacyAnimation* crosshair, const char* clip) {
  if (crosshair) crosshair->Stop(clip);
}

void ShowAmmo(World& world, Text* label, int inClip, int left) {
  const std::string counts = std::to_string(inClip) + " / " + std::to_string(left);
  SetBilingual(label, world.prefs(), "Munición: " + counts, "Ammo: " + counts);
}

void ShowNoAmmo(World& world, Text* label) {
  SetBilingual(label, world.prefs(), "Munición: - -/- -", "Ammo: - -/- -");
}

Text* FindAmmoLabel(World& world) {
  SceneObject* label = world.FindObject("Ammo");
  // Null when the object is absent and also when it carries no Text.
  return label ? label->GetComponent<Text>() : nullptr;
}

}  // namespace dm::WeaponRules
