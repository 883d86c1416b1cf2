#include "game/player/HealthRules.h"

#include <cmath>

#include "engine/anim/LegacyAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/render/ScreenBlur.h"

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



void HealthRules::PlayHurtSound(World& world, AudioSource* source, const std::vector<AudioClip>& clips) {
  if (!source || clips.empty()) return;
  source->clip = clips[static_cast<size_t>(world.random().Range(0, static_cast<int>(clips.size())))];
  source->Play();
}

Routine HealthRules::HurtEffect(bool& attacked, bool& collision, Ref<ScreenBlur> blur, Ref<LegacyAnimation> camera) {
  attacked = true;
  collision = false;
  if (blur) blur->SetEnabled(true);
  if (camera) camera->Play("blurattackanim");
  co_await WaitSeconds(kHurtSeconds);
  attacked = false;
  if (blur) blur->SetEnabled(false);
  if (camera) camera->Play("defaultattack");
}

}  // namespace dm
