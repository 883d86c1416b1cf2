#pragma once
// The pieces every weapon uses: the hit ray, one-shot sounds, the model's clips, the
// crosshair and the ammunition label.

#include <functional>
#include <string>

#include "engine/scene/Assets.h"

namespace dm {

class AudioSource;
class LegacyAnimation;
class SceneObject;
class Text;
class World;
struct RaycastHit;

namespace WeaponRules {

inline constexpr const char* kBodyParts = "bodyparts";
inline constexpr const char* kTerrain = "Terrain";
inline constexpr const char* kMissingRelay = "Cannot found Health Component on Enemy.";

// Where a weapon's ray starts and looks along: the eye (the camera the weapon hangs under),
// so that a shot meets what is under the crosshair, whatever lies between the gun and the
// wall beside it; a weapon under no camera aims by itself.
const SceneObject& Eye(const SceneObject& weapon);

// Casts the weapon's ray from its eye along the view, at most `reach` long, and hands the
// first collider met to `onHit`. Colliders the ray starts inside (the player's own body) are
// not met.
void CastRay(World& world, const SceneObject& weapon, float reach, const std::function<void(const RaycastHit&)>& onHit);

inline constexpr float kMarkLift = 0.01f;

// A copy of a template at the hit point, flat on the surface hit (its +z along the normal);
// a mark on a body part is carried by that part.
void LeaveMark(World& world, const std::string& templateName, const RaycastHit& hit);

// Tells the player that his hit damaged a zombie: the HUD's hit marker, when the scene has one.
void ConfirmHit(World& world);

void PlayOneShot(AudioSource* source, const AudioClip& clip);

// Plays one of the model's clips at a speed, stopping its other clips.
void PlayModelClip(SceneObject* model, const std::string& clip, float speed);

void PlayCrosshair(LegacyAnimation* crosshair, const char* clip);
void StopCrosshair(LegacyAnimation* crosshair, const char* clip);

// "Munición: 12 / 100", or "Ammo: 12 / 100" in English.
void ShowAmmo(World& world, Text* label, int inClip, int left);
// The knife's label, which never changes: "Munición: - -/- -" or "Ammo: - -/- -".
void ShowNoAmmo(World& world, Text* label);
// The label of the scene object "Ammo".
Text* FindAmmoLabel(World& world);

}  // namespace WeaponRules
}  // namespace dm
