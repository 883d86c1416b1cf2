#include "game/player/HealthRules.h"

#include <cmath>

namespace dm {

std::string HealthRules::Label(float health, bool english) {
  // Halves round away from zero, as the label always has; a tiny negative reads as 0.
  long long whole = std::llround(health);
  if (whole == 0) whole = 0;
  return (english ? "Health: " : "Vida: ") + std::to_string(whole);
}

float HealthRules::Regenerate(float health, float maxHealth, float deltaTime) {
  if (health <= maxHealth) health += kRegenerationPerSecond * deltaTime;
  if (health >= maxHealth) health = maxHealth;
  return health;
}

}  // namespace dm
