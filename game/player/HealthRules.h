#pragma once
// What the online and the campaign health components share: the label, the regeneration and
// the choice of a hurt sound.

#include <string>

namespace dm {

class HealthRules {
 public:
  static constexpr float kRegenerationPerSecond = 0.5f;
  static constexpr float kHurtSeconds = 3.0f;

  // "Vida: 57" or "Health: 57": health rounded to a whole number, never "-0".
  static std::string Label(float health, bool english);
  // Half a point per second up to the ceiling, never above it.
  static float Regenerate(float health, float maxHealth, float deltaTime);
};

}  // namespace dm
