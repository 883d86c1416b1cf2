#pragma once
// What the online and the campaign health components share: the label, the regeneration and
// the choice of a hurt sound.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"

namespace dm {

class World;
class PreferenceStore;
class AudioSource;
class ScreenBlur;
class LegacyAnimation;

class HealthRules {
 public:
  static constexpr float kRegenerationPerSecond = 0.5f;
  static constexpr float kHurtSeconds = 3.0f;
  // The hurt blur at its strongest still lets the player see what hit him.
  static constexpr float kMaxHurtBlur = 0.55f;

  // "Vida: 57" or "Health: 57": health rounded to a whole number, never below 0.
  static std::string Label(float health, bool english);
  // Half a point per second up to the ceiling, never above it.
  static float Regenerate(float health, float maxHealth, float deltaTime);

  // The hurt blur's strength: the bound, scaled by the player's "HurtEffect" setting (0..1).
  static float HurtBlur(const PreferenceStore& prefs);

  // The start of a hurt: one of the hurt sounds, picked at random.
  static void PlayHurtSound(World& world, AudioSource* source, const std::vector<AudioClip>& clips);
  // Three seconds of blur and the camera's hurt clip; `attacked` holds meanwhile and the
  // pending `collision` is consumed. The flags belong to the component running the routine,
  // which outlives it.
  static Routine HurtEffect(bool& attacked, bool& collision, Ref<ScreenBlur> blur, Ref<LegacyAnimation> camera);
};

}  // namespace dm
